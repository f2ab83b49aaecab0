/*
 * Covers the screen measures, random positions, label factories and sprite frame lookup that
 * scenes share. The tests run on the game scene fixture because they need a director, a view and
 * the bundled fonts and atlases. One test reads no screen at all: it compares the font tool's JSON
 * source with the colour constant in the code. Device profile, frame size and random seed are set
 * by a test before it calls the function that depends on them.
 */
#include "library/ScreenUtility.h"

#include "Classes/common/GameSceneFixture.h"
#include "common/CommonDefines.h"
#include "library/Random.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using ScreenUtilityTest = GameSceneTest;

TEST_F(ScreenUtilityTest, TallScreenIsAPhoneTallerThan960Points)
{
    struct Case
    {
        const char* name;
        e2d::DeviceProfile::Idiom idiom;
        float frameHeight;
        bool tall;
    };
    const Case cases[] = {
        {"phone 640 x 1136", e2d::DeviceProfile::Idiom::PHONE, 1136.0f, true},
        {"phone 640 x 960", e2d::DeviceProfile::Idiom::PHONE, 960.0f, false},
        {"tablet whatever its height", e2d::DeviceProfile::Idiom::PAD, 1136.0f, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::DeviceProfile profile;
        profile.idiom = c.idiom;
        e2d::setDeviceProfile(profile);
        director_->getOpenGLView()->setFrameSize(640.0f, c.frameHeight);
        // With the width fixed at 640 and a frame 640 wide, the scale is 1 and the visible height
        // equals the frame height, so 1136 gives a half height of 568.
        director_->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
        EXPECT_FLOAT_EQ(getScreenWidth(), 640.0f);
        EXPECT_FLOAT_EQ(getScreenHeight(), c.frameHeight);
        EXPECT_FLOAT_EQ(getScreenHalfHeight(), c.frameHeight / 2.0f);
        EXPECT_EQ(isTallScreen(), c.tall);
    }
}

TEST_F(ScreenUtilityTest, RandomPositionDrawsXFirst)
{
    // The same seed is set twice: the first run draws x and then y by hand, the second lets
    // randomPosition draw. Swapping its two draws would swap the random offsets and fail the test.
    setRandomSeed(7);
    const float x = randomRange(100.0f, 20.0f);
    const float y = randomRange(50.0f, 20.0f);
    setRandomSeed(7);
    const e2d::Vec2 point = randomPosition(e2d::Vec2(100.0f, 50.0f), 20.0f);
    EXPECT_FLOAT_EQ(point.x, x);
    EXPECT_FLOAT_EQ(point.y, y);
}

TEST_F(ScreenUtilityTest, LabelFactoriesUseTheGameFonts)
{
    e2d::Label* text = createTTFLabel("市场", 24);
    ASSERT_NE(text, nullptr) << "the body font is missing from the bundle";
    EXPECT_EQ(text->getTTFConfig().fontFilePath, "TsukuBRdGothicStd-D.otf");
    EXPECT_FLOAT_EQ(text->getLineHeight(), 24.0f);
    // These names are compared with the label's own file path below, so they must be the exact
    // bundle names.
    for (const char* font : {kNumberFont, kRedNumberFont, kOutlinedNumberFont})
    {
        e2d::Label* number = createBitmapFontLabel("1234", font);
        ASSERT_NE(number, nullptr) << font << " is missing from the bundle";
        EXPECT_EQ(number->getBMFontFilePath(), font);
    }
}

// The outlined digits are ringed in the game's text brown: the font tool's source names the colour
// apart from the code, so the two must agree.
TEST_F(ScreenUtilityTest, TheOutlinedDigitsAreRingedInTheTextBrown)
{
    std::ifstream in(std::string(ARBOR_TEST_SOURCE_DIR) + "/../resources/fonts/bitmap_fonts.json");
    ASSERT_TRUE(in.good());
    const nlohmann::json fonts = nlohmann::json::parse(in);
    // Room for '#', six hex digits and the terminator.
    char brown[8];
    std::snprintf(brown, sizeof brown, "#%02x%02x%02x", kTextBrown.r, kTextBrown.g, kTextBrown.b);
    std::string outline;
    for (const nlohmann::json& font : fonts.at("fonts"))
    {
        // The JSON lists fonts without the extension, while the constant carries ".fnt". If no
        // entry matches, outline stays empty and the comparison below fails.
        if (font.at("name").get<std::string>() + ".fnt" == kOutlinedNumberFont)
        {
            outline = font.value("outline", "");
        }
    }
    EXPECT_EQ(outline, brown);
}

TEST_F(ScreenUtilityTest, SpriteFrameByNameKeepsTheSpriteWhenTheFrameIsMissing)
{
    e2d::Sprite* sprite = e2d::Sprite::createEmpty();
    ASSERT_NE(sprite, nullptr);
    // The atlas must be in the cache first, as the lookup goes by frame name alone.
    e2d::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cockpitAtlas.plist");
    setSpriteFrameWithName(sprite, "icon_egg.png");
    EXPECT_EQ(sprite->getSpriteFrame(), e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon_egg.png"));
    setSpriteFrameWithName(sprite, "no_such_frame.png");
    EXPECT_EQ(sprite->getSpriteFrame(), e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName("icon_egg.png"));
}

} // namespace
