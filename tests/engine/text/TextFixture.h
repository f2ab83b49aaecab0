#pragma once

#include "support/SpriteFixture.h"
#include "text/FontAtlasCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

    void TearDown() override
    {
        SpriteFixture::TearDown();
        // Once the labels are gone every atlas they took must have been given back.
        EXPECT_EQ(FontAtlasCache::size(), 0u);
    }
};

} // namespace e2d::test
