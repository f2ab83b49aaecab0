/*
 * Checks the store of named animations, filled either from code or from property lists, and what
 * is logged when a list cannot be used. The fixture registers three sprite frames in the shared
 * frame cache. The list tests write a plist, load it with addAnimationsWithFile and look the
 * results up by animation name. Frame names in a list are resolved through the frame cache, so the
 * frames must be registered, or their sheet named in the list, for an animation to get them.
 */
#include "scene/AnimationCache.h"

#include "scene/Animation.h"
#include "scene/AnimationFrame.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"
#include "support/PlistText.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace e2d::test {
namespace {

// The sprite frames "a.png", "b.png" and "c.png" in the cache.
class AnimationCacheTest : public SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        if (HasFatalFailure())
            return;
        Texture2D* texture = makeTexture(32, 8);
        for (int i = 0; i < 3; ++i)
        {
            // 'a' + i with i = 0, 1, 2 gives the letters a, b and c; the string constructor turns
            // the single char into a one-letter string.
            const std::string name = std::string(1, char('a' + i)) + ".png";
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::createWithTexture(texture, Rect(8.0f * i, 0, 8, 8)), name);
        }
    }

    static SpriteFrame* frame(const char* name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name); }
    static AnimationCache* cache() { return AnimationCache::getInstance(); }
};

} // namespace

TEST_F(AnimationCacheTest, BuiltInCodeAnAnimationLastsItsUnitsTimesTheDelay)
{
    Animation* animation = Animation::create();
    for (const char* name : {"a.png", "b.png", "c.png"})
        animation->addSpriteFrame(frame(name));
    animation->setDelayPerUnit(0.1f);
    // Three frames of one unit each at 0.1 s per unit last 0.3 s.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());

    // A clone shares the frames; a cloned frame clones its sprite frame.
    Animation* copy = animation->clone();
    EXPECT_EQ(copy->getFrames().at(1), animation->getFrames().at(1));
    AnimationFrame* frameCopy = animation->getFrames().at(1)->clone();
    // The cache still returns the sprite frame the animation was built from, so a different
    // address with an equal rectangle shows that the clone made its own.
    EXPECT_NE(frameCopy->getSpriteFrame(), frame("b.png"));
    EXPECT_TRUE(frameCopy->getSpriteFrame()->getRect().equals(frame("b.png")->getRect()));

    cache()->addAnimation(animation, "walk");
    // Adding under a name already in use replaces the entry, so the lookup returns copy; an
    // unknown name gives null.
    cache()->addAnimation(copy, "walk");
    EXPECT_EQ(cache()->getAnimation("walk"), copy);
    EXPECT_EQ(cache()->getAnimation("run"), nullptr);
}

TEST_F(AnimationCacheTest, FormatTwoListsCarryUnitsLoopsRestoreAndNotifications)
{
    // The sheet's metadata names no texture file, so the picture has the same path and base name
    // as the sheet's plist.
    writePng("anim/sheet.png", 8, 8);
    resources_.write("anim/sheet.plist",
                     arbor::test::plistDict("<key>metadata</key><dict><key>format</key><integer>2</integer></dict><key>frames</key>"
                           "<dict><key>s.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict></dict>"));
    // The sheet is listed as "sheet.plist" though it lies in anim/, so the name has to be resolved
    // against the directory of this list. The frames of "hop" mix good entries with one whose
    // sprite frame does not exist and one whose notification has the wrong type.
    resources_.write(
        "anim/moves.plist",
        arbor::test::plistDict("<key>properties</key><dict><key>format</key><integer>2</integer><key>spritesheets</key>"
              "<array><string>sheet.plist</string></array></dict><key>animations</key><dict>"
              "<key>hop</key><dict><key>delayPerUnit</key><real>0.5</real><key>restoreOriginalFrame</key><true/>"
              "<key>frames</key><array>"
              "<dict><key>spriteframe</key><string>a.png</string><key>delayUnits</key><real>2</real>"
              "<key>notification</key><dict><key>step</key><string>up</string></dict></dict>"
              "<dict><key>spriteframe</key><string>missing.png</string><key>delayUnits</key><real>5</real></dict>"
              "<dict><key>spriteframe</key><string>s.png</string><key>delayUnits</key><real>1</real>"
              "<key>notification</key><string>not a dictionary</string></dict>"
              "<dict><key>spriteframe</key><string>c.png</string><key>delayUnits</key><real>1</real></dict>"
              "</array></dict>"
              "<key>still</key><dict><key>loops</key><integer>0</integer><key>frames</key><array>"
              "<dict><key>spriteframe</key><string>gone.png</string></dict></array></dict>"
              "</dict>"));
    cache()->addAnimationsWithFile("anim/moves.plist");

    Animation* hop = cache()->getAnimation("hop");
    ASSERT_NE(hop, nullptr);
    // missing.png is dropped, which leaves a.png, s.png and c.png in that order.
    ASSERT_EQ(hop->getFrames().size(), 3);
    // 2 + 1 + 1 = 4: the 5 units of the dropped frame do not count.
    EXPECT_FLOAT_EQ(hop->getTotalDelayUnits(), 4.0f);
    EXPECT_FLOAT_EQ(hop->getDelayPerUnit(), 0.5f);
    // "hop" gives no "loops" key, and the default is 1, unlike the explicit 0 of "still" below.
    EXPECT_EQ(hop->getLoops(), 1u);
    EXPECT_TRUE(hop->getRestoreOriginalFrame());
    // The notification dictionary of a list entry becomes the user info of its frame.
    EXPECT_EQ(hop->getFrames().at(0)->getUserInfo().at("step").asString(), "up");
    // The sheet named by the list was loaded through the frame cache.
    EXPECT_EQ(hop->getFrames().at(1)->getSpriteFrame(), frame("s.png"));
    // A notification that is a string is ignored, but the frame itself is kept.
    EXPECT_TRUE(hop->getFrames().at(1)->getUserInfo().empty());

    // Kept though none of its frames exists; "loops" 0 stays 0.
    Animation* still = cache()->getAnimation("still");
    ASSERT_NE(still, nullptr);
    // The entry names gone.png, which was never registered, so the animation is stored with an
    // empty frame list.
    EXPECT_EQ(still->getLoops(), 0u);
    EXPECT_TRUE(still->getFrames().empty());
}

TEST_F(AnimationCacheTest, FormatOneListsNeedOneExistingFrame)
{
    // Without a "properties" dictionary the list is read as format 1, where frames are plain names
    // and one "delay" serves the whole animation.
    resources_.write("one.plist",
                     arbor::test::plistDict("<key>animations</key><dict>"
                           "<key>blink</key><dict><key>delay</key><real>0.2</real><key>frames</key><array>"
                           "<string>a.png</string><string>nope.png</string><string>b.png</string></array></dict>"
                           "<key>ghost</key><dict><key>delay</key><real>0.2</real><key>frames</key><array>"
                           "<string>nope.png</string></array></dict>"
                           "<key>empty</key><dict><key>delay</key><real>0.2</real><key>frames</key><array/></dict>"
                           "</dict>"));
    // The loader's messages go to standard output. A capture lasts until GetCapturedStdout, which
    // must be called before another can begin.
    testing::internal::CaptureStdout();
    cache()->addAnimationsWithFile("one.plist");
    const std::string output = testing::internal::GetCapturedStdout();
    Animation* blink = cache()->getAnimation("blink");
    ASSERT_NE(blink, nullptr);
    ASSERT_EQ(blink->getFrames().size(), 2);
    // nope.png is left out, so b.png moves from index 2 in the list to index 1.
    EXPECT_EQ(blink->getFrames().at(1)->getSpriteFrame(), frame("b.png"));
    // Two remaining frames at 0.2 s each give 0.4 s; the skipped name adds no time.
    EXPECT_FLOAT_EQ(blink->getDuration(), 0.4f);
    // Neither is stored: no frame of "ghost" can be found, and "empty" lists none. Format 2
    // differs here, as it keeps an animation without frames.
    EXPECT_EQ(cache()->getAnimation("ghost"), nullptr);
    EXPECT_EQ(cache()->getAnimation("empty"), nullptr);
    EXPECT_NE(output.find("no sprite frame \"nope.png\""), std::string::npos) << output;
    EXPECT_NE(output.find("\"ghost\": none of its frames exists"), std::string::npos) << output;
}

TEST_F(AnimationCacheTest, BadListsAreLoggedAndSkipped)
{
    struct Case
    {
        const char* name;
        std::string body;
        const char* logged;
    };
    // Each body breaks one rule of the list, and logged is the part of the message expected for
    // it. Bodies without "properties" go through the format 1 path, so the case of a bad frame
    // entry has to declare format 2, where a plain string is not a valid frame.
    const Case kCases[] = {
        {"no animations", "<key>frames</key><dict/>", "no \"animations\" dictionary"},
        {"unknown format",
         "<key>properties</key><dict><key>format</key><integer>3</integer><key>spritesheets</key><array/></dict>"
         "<key>animations</key><dict><key>x</key><dict/></dict>",
         "unsupported format 3"},
        {"frames not an array",
         "<key>animations</key><dict><key>x</key><dict><key>frames</key><string>a.png</string></dict></dict>",
         "\"x\" has no frames"},
        {"an animation that is not a dictionary", "<key>animations</key><dict><key>x</key><integer>1</integer></dict>",
         "\"x\" is not a dictionary"},
        {"a format 2 frame that is not a dictionary",
         "<key>properties</key><dict><key>format</key><integer>2</integer><key>spritesheets</key><array/></dict>"
         "<key>animations</key><dict><key>x</key><dict><key>frames</key><array><string>a.png</string></array>"
         "</dict></dict>",
         "a frame is not a dictionary"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same path, so the test needs the file to be read afresh on
        // every call.
        resources_.write("bad.plist", arbor::test::plistDict(c.body));
        testing::internal::CaptureStdout();
        cache()->addAnimationsWithFile("bad.plist");
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_NE(output.find(c.logged), std::string::npos) << output;
    }
    testing::internal::CaptureStdout();
    // This path is never written, so it covers a list that cannot be read, as opposed to one with
    // bad contents.
    cache()->addAnimationsWithFile("nowhere.plist");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("no animation list \"nowhere.plist\""), std::string::npos);
}

} // namespace e2d::test
