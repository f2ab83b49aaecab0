#pragma once

#include "support/SpriteFixture.h"
#include "text/FontAtlasCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace e2d::test {

// Debian's free fonts; a missing one fails the test (the set-up installs them).
inline const std::string kMicroHei = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
inline const std::string kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
inline const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The Director over temporary folders, with the fonts checked present.
class TextFixture : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        if (HasFatalFailure())
            return;
        for (const std::string& font : {kMicroHei, kZenHei, kDejaVuSans})
            ASSERT_TRUE(std::filesystem::exists(font)) << font << " is missing: install the set-up's font packages";
    }

    // An autoreleased character map of columns x rows cells of cell x cell pixels; cell i is
    // filled with colours[i % size], so each cell can be told apart on screen.
    static Texture2D* makeCellTexture(int columns, int rows, int cell, const std::vector<Color4B>& colours)
    {
        const int w = columns * cell;
        const int h = rows * cell;
        std::vector<unsigned char> pixels;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const Color4B& c = colours[static_cast<size_t>((y / cell) * columns + x / cell) % colours.size()];
                pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
            }
        auto* texture = new Texture2D();
        texture->autorelease();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<int64_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, w, h, Size(float(w), float(h))));
        return texture;
    }

    void TearDown() override
    {
        SpriteFixture::TearDown();
        // Once the labels are gone every atlas they took must have been given back.
        EXPECT_EQ(FontAtlasCache::size(), 0u);
    }
};

} // namespace e2d::test
