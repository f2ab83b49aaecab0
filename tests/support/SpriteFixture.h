#pragma once

#include "core/AutoreleasePool.h"
#include "core/Color.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "platform/FileUtilsLinux.h"
#include "platform/GLViewImpl.h"
#include "renderer/Texture2D.h"
#include "scene/Camera.h"
#include "support/GLTest.h"
#include "support/ImageFixtures.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace e2d::test {

// The Director with the headless 640 x 960 view under the 2D projection, over temporary
// resource and writable folders. The purge at the end destroys the frame and animation caches.
class SpriteFixture : public GLTest
{
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        if (HasFatalFailure())
            return;
        FileUtils::destroyInstance();
        auto* files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
        ASSERT_NE(files, nullptr);
        files->setResourceRoot(resources_.path());
        files->setWritablePath(writable_.path());
        director_ = Director::getInstance();
        director_->setOpenGLView(GLViewImpl::createWithContext(context()));
        director_->setProjection(Director::Projection::_2D);
    }

    void TearDown() override
    {
        Camera::visitingCamera = nullptr;
        Director::getInstance()->purgeDirector();
        PoolManager::getInstance()->getCurrentPool()->clear();
        FileUtils::destroyInstance();
        GLTest::TearDown();
    }

    // An autoreleased w x h texture of one colour.
    static Texture2D* makeTexture(int w, int h, Color4B color = Color4B(255, 255, 255, 255))
    {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < w * h; ++i)
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        auto* texture = new Texture2D();
        texture->autorelease();
        EXPECT_TRUE(texture->initWithData(pixels.data(), static_cast<int64_t>(pixels.size()),
                                          Texture2D::PixelFormat::RGBA8888, w, h, Size(float(w), float(h))));
        return texture;
    }

    // Writes an opaque w x h PNG of one colour under the resource folder.
    void writePng(const std::string& path, int w, int h, Color4B color = Color4B(255, 255, 255, 255))
    {
        Bytes pixels;
        for (int i = 0; i < w * h; ++i)
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        const Bytes png = encodePng(pixels, w, h, PngColor::Rgba);
        resources_.write(path, std::string(png.begin(), png.end()));
    }

    static bool near(const HeadlessGLContext::Pixel& p, Color4B expected, int tolerance = 3)
    {
        return std::abs(p.r - expected.r) <= tolerance && std::abs(p.g - expected.g) <= tolerance &&
               std::abs(p.b - expected.b) <= tolerance;
    }

    arbor::test::TempFolder resources_;
    arbor::test::TempFolder writable_;
    Director* director_ = nullptr;
};

} // namespace e2d::test
