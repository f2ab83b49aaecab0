/*
 * Feeds atlas lists to the sprite frame cache and checks the frames, textures, aliases and log
 * messages that result. Small helpers build the inner parts of a property list as strings, which
 * are joined and wrapped by plistDict before being written to a resource file. Two table-driven
 * tests cover the lists: one runs steps that write and load files and then checks frames by name,
 * the other loads faulty lists and checks what is logged and what survives. The last tests cover
 * cleanup, when a frame dies and when the Director is purged.
 */
#include "scene/SpriteFrameCache.h"

#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Animation.h"
#include "scene/AnimationCache.h"
#include "scene/SpriteFrame.h"
#include "support/MathPrinters.h"
#include "support/PlistText.h"
#include "support/SpriteFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// The case table names only the expectations each case checks; the rest stay empty.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace e2d::test {
namespace {

// Returns a key with its dictionary, ready to be joined with the result of frames. Without a
// texture name the key is left out entirely, which makes the cache derive the texture from the
// list's own name.
std::string metadata(int format, const std::string& texture = "")
{
    std::string body = "<key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) + "</integer>";
    if (!texture.empty())
        body += "<key>textureFileName</key><string>" + texture + "</string>";
    return body + "</dict>";
}

// Several entries can be passed by joining their strings. An empty string gives a dictionary that
// is present but has no frames.
std::string frames(const std::string& entries)
{
    return "<key>frames</key><dict>" + entries + "</dict>";
}

// The rectangle uses the nested form "{{x,y},{w,h}}". The offset is fixed at zero and the
// untrimmed size at 30 x 50, the size that the rotated case expects back.
std::string format2Frame(const std::string& name, const std::string& rect, bool rotated = false)
{
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>offset</key><string>{0,0}" +
           "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>") +
           "<key>sourceSize</key><string>{30,50}</string></dict>";
}

// The rectangle and the sprite size are passed separately so that they can disagree. Aliases are
// given as ready-made string elements, and the untrimmed size is fixed at 12 x 12.
std::string format3Frame(const std::string& name, const std::string& textureRect, const std::string& size,
                         const std::string& aliases = "")
{
    return "<key>" + name + "</key><dict><key>spriteSize</key><string>" + size +
           "</string><key>spriteOffset</key><string>{1,-1}</string><key>spriteSourceSize</key><string>{12,12}" +
           "</string><key>textureRect</key><string>" + textureRect +
           "</string><key>textureRotated</key><false/><key>aliases</key><array>" + aliases + "</array></dict>";
}

// A 16 x 16 atlas whose 10 x 10 frame at (3, 4) carries nine-patch markers: the top border
// opaque from pixel 3 to 6, the left border from 2 to 5.
Bytes ninePatchAtlas()
{
    Bytes rgba;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            // Coordinates relative to the frame: atlas pixel (3, 4) becomes (0, 0).
            const int fx = x - 3;
            const int fy = y - 4;
            // Pixels inside the frame and outside it are opaque unless they lie on the top or left
            // border. Reading the markers from the atlas edge instead of the frame's edge would
            // therefore give other insets.
            unsigned char alpha = 255;
            // The corner belongs to this branch and comes out transparent. Opaque columns 3 to 6
            // are 4 pixels wide and rows 2 to 5 are 4 high, which gives the insets (3, 2, 4, 4)
            // expected below.
            if (fy == 0 && fx >= 0 && fx < 10)
                alpha = (fx >= 3 && fx <= 6) ? 255 : 0;
            else if (fx == 0 && fy >= 0 && fy < 10)
                alpha = (fy >= 2 && fy <= 5) ? 255 : 0;
            // Repeating alpha in the colour channels gives opaque white or fully transparent
            // black, values that premultiplying doesn't change.
            rgba.insert(rgba.end(), {alpha, alpha, alpha, alpha});
        }
    }
    return rgba;
}

using SpriteFrameCacheTest = SpriteFixture;

} // namespace

TEST_F(SpriteFrameCacheTest, AtlasListsOfEveryFormat)
{
    // A step writes a file (a list, or a 64 x 64 texture when the path ends in ".png"), or
    // loads a list when it has no contents.
    struct Step
    {
        std::string path;
        // Steps run in the order given, so a list can be loaded, overwritten and loaded again
        // within one case.
        std::string contents;
    };
    struct Expect
    {
        std::string frame;
        Rect rectInPixels;
        bool rotated = false;
        // An empty optional or string means that the loop skips that check.
        std::optional<Size> untrimmedInPixels;
        std::optional<Rect> rectInPoints;
        std::string texture; // the key of the texture it must use
        std::string sameAs;  // another name that gives the same frame
        std::optional<Rect> insets;
    };
    struct Case
    {
        const char* name;
        float scale;
        std::vector<Step> steps;
        std::vector<Expect> expects;
        // Names that must give no frame after the steps have run.
        std::vector<std::string> absent;
    };
    // Used as contents, this value makes the loop write a 64 x 64 texture. The nine-patch case
    // passes real PNG bytes as contents instead, and those are written as they are.
    const std::string png = ".png";
    // Some expected numbers are derived: sizes of -40 and -30 in format 0 lose their sign and give
    // 40 x 30. At scale factor 2 the pixel rectangle (2, 4, 30, 50) is (1, 2, 15, 25) in points,
    // and rotation doesn't swap its sides. In format 3 the 99 x 99 of the rectangle is ignored in
    // favour of the sprite size 8 x 6.
    const std::vector<Case> kCases = {
        {"format 0 takes the absolute untrimmed size",
         1,
         {{"a.png", png},
          {"a.plist", arbor::test::plistDict(frames("<key>f.png</key><dict><key>x</key><real>1</real><key>y</key><real>2</real>"
                                   "<key>width</key><real>3</real><key>height</key><real>4</real>"
                                   "<key>originalWidth</key><integer>-40</integer>"
                                   "<key>originalHeight</key><integer>-30</integer></dict>"))},
          {"a.plist", ""}},
         {{"f.png", Rect(1, 2, 3, 4), false, Size(40, 30)}},
         {}},
        {"format 2 rotated frame at scale factor 2",
         2,
         {{"b.png", png},
          {"b.plist", arbor::test::plistDict(metadata(2) + frames(format2Frame("r.png", "{{2,4},{30,50}}", true)))},
          {"b.plist", ""}},
         {{"r.png", Rect(2, 4, 30, 50), true, Size(30, 50), Rect(1, 2, 15, 25)}},
         {}},
        {"format 3 takes the rectangle's origin and the sprite size",
         1,
         {{"c.png", png},
          {"c.plist", arbor::test::plistDict(metadata(3) + frames(format3Frame("t.png", "{{10,20},{99,99}}", "{8,6}")))},
          {"c.plist", ""}},
         {{"t.png", Rect(10, 20, 8, 6), false, Size(12, 12)}},
         {}},
        {"the frame of the first list wins",
         1,
         {{"one.png", png},
          {"two.png", png},
          {"one.plist", arbor::test::plistDict(metadata(2) + frames(format2Frame("btn.png", "{{0,0},{5,5}}")))},
          {"two.plist", arbor::test::plistDict(metadata(2) + frames(format2Frame("btn.png", "{{9,9},{7,7}}")))},
          {"one.plist", ""},
          {"two.plist", ""}},
         {{"btn.png", Rect(0, 0, 5, 5), false, std::nullopt, std::nullopt, "one.png"}},
         {}},
        {"a later list redirects an alias",
         1,
         {{"d.png", png},
          {"e.png", png},
          {"d.plist",
           arbor::test::plistDict(metadata(3) + frames(format3Frame("b.png", "{{0,0},{1,1}}", "{4,4}", "<string>a.png</string>")))},
          {"d.plist", ""},
          {"e.plist",
           arbor::test::plistDict(metadata(3) + frames(format3Frame("c.png", "{{8,8},{1,1}}", "{2,2}", "<string>a.png</string>")))},
          {"e.plist", ""}},
         {{"c.png", Rect(8, 8, 2, 2), false, std::nullopt, std::nullopt, "e.png", "a.png"},
          {"b.png", Rect(0, 0, 4, 4)}},
         {}},
        {"a list without metadata uses its own name for the texture",
         1,
         {{"ui/atlas.png", png},
          {"ui/atlas.plist", arbor::test::plistDict(frames("<key>x.png</key><dict><key>width</key><real>2</real>"
                                          "<key>height</key><real>2</real></dict>"))},
          {"ui/atlas.plist", ""}},
         {{"x.png", Rect(0, 0, 2, 2), false, std::nullopt, std::nullopt, "ui/atlas.png"}},
         {}},
        {"a list is read once per name",
         1,
         {{"f.png", png},
          {"f.plist", arbor::test::plistDict(metadata(2) + frames(format2Frame("first.png", "{{0,0},{2,2}}")))},
          {"f.plist", ""},
          {"f.plist", arbor::test::plistDict(metadata(2) + frames(format2Frame("later.png", "{{0,0},{2,2}}")))},
          {"f.plist", ""}},
         {{"first.png", Rect(0, 0, 2, 2)}},
         {"later.png"}},
        {"nine-patch frames get their insets",
         1,
         {{"g.png",
           std::string(reinterpret_cast<const char*>(encodePng(ninePatchAtlas(), 16, 16, PngColor::Rgba).data()),
                       encodePng(ninePatchAtlas(), 16, 16, PngColor::Rgba).size())},
          {"g.plist", arbor::test::plistDict(metadata(2) + frames(format2Frame("panel.9.png", "{{3,4},{10,10}}") +
                                                 format2Frame("plain.png", "{{3,4},{10,10}}")))},
          {"g.plist", ""}},
         {{"panel.9.png", Rect(3, 4, 10, 10), false, std::nullopt, std::nullopt, "g.png", "", Rect(3, 2, 4, 4)},
          {"plain.png", Rect(3, 4, 10, 10), false, std::nullopt, std::nullopt, "g.png", "", Rect::ZERO}},
         {}},
    };

    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Set before the lists are loaded, so that frames are made under the factor their case
        // expects.
        director_->setContentScaleFactor(c.scale);
        // A fresh cache per case, since a list is read once per name and the first frame of a name
        // wins. The pointer has to be fetched after this, as the old instance is gone.
        SpriteFrameCache::destroyInstance();
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        for (const Step& step : c.steps)
        {
            // The contents select the action: the mark writes a texture, other text is written as
            // a file, and an empty string loads the list.
            if (step.contents == png)
                writePng(step.path, 64, 64);
            else if (!step.contents.empty())
                resources_.write(step.path, step.contents);
            else
                cache->addSpriteFramesWithFile(step.path);
        }
        for (const Expect& e : c.expects)
        {
            SCOPED_TRACE(e.frame);
            SpriteFrame* frame = cache->getSpriteFrameByName(e.frame);
            // Fatal, because the checks below use the frame. It ends the whole test, later cases
            // included.
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(sameRect(frame->getRectInPixels(), e.rectInPixels));
            EXPECT_EQ(frame->isRotated(), e.rotated);
            if (e.untrimmedInPixels)
            {
                EXPECT_TRUE(frame->getOriginalSizeInPixels().equals(*e.untrimmedInPixels));
            }
            if (e.rectInPoints)
            {
                EXPECT_TRUE(sameRect(frame->getRect(), *e.rectInPoints));
            }
            if (!e.texture.empty())
            {
                // Compares pointers: the frame must share the texture cached under that key, not
                // hold a second copy.
                EXPECT_EQ(frame->getTexture(), director_->getTextureCache()->getTextureForKey(e.texture));
            }
            if (!e.sameAs.empty())
            {
                // An alias has to lead to the very same frame object. In the redirect case a.png
                // first means b.png and, after the second list, c.png.
                EXPECT_EQ(cache->getSpriteFrameByName(e.sameAs), frame);
            }
            if (e.insets)
            {
                // panel.9.png and plain.png cover the same pixels, yet only the first gets insets.
                // The name marks a nine-patch frame, not the border, and a frame without insets
                // reports a zero rectangle.
                EXPECT_TRUE(sameRect(frame->getTexture()->getCapInsets(frame), *e.insets));
            }
        }
        for (const std::string& name : c.absent)
            EXPECT_EQ(cache->getSpriteFrameByName(name), nullptr) << name;
    }
    // The factor is set on the Director and not on the cache, so it is put back once the cases are
    // done.
    director_->setContentScaleFactor(1);
}

TEST_F(SpriteFrameCacheTest, BadListsAreLoggedAndSkipped)
{
    // The texture that the lists name when the fault under test lies elsewhere, so that loading
    // gets past the texture.
    writePng("t.png", 8, 8);
    struct Case
    {
        const char* name;
        const char* path;
        std::string contents; // not written when empty
        const char* logged;
        const char* frame; // a frame that must exist afterwards, or null
        // Whether the list counts as loaded afterwards. A missing list or texture leaves it
        // unloaded, while a list with an unsupported format or without frames is still marked, its
        // texture having been found.
        bool loaded;
    };
    // Where a single entry is at fault, the rest must survive: ok.png is added although s.png
    // beside it is skipped, and k.png is kept without its broken aliases.
    const Case kCases[] = {
        {"missing list", "missing.plist", "", "no atlas list \"missing.plist\"", nullptr, false},
        {"format outside 0 to 3", "f7.plist",
         arbor::test::plistDict(metadata(7, "t.png") + frames(format2Frame("a.png", "{{0,0},{1,1}}"))), "unsupported format 7", nullptr,
         true},
        {"no frames", "none.plist", arbor::test::plistDict(metadata(2, "t.png")), "no \"frames\" dictionary", nullptr, true},
        {"frames not a dictionary", "arr.plist", arbor::test::plistDict(metadata(2, "t.png") + "<key>frames</key><array/>"),
         "no \"frames\" dictionary", nullptr, true},
        {"aliases not an array", "al.plist",
         arbor::test::plistDict(metadata(3, "t.png") + frames("<key>k.png</key><dict><key>spriteSize</key><string>{1,1}</string>"
                                             "<key>aliases</key><string>x.png</string></dict>")),
         "\"aliases\" is not an array", "k.png", true},
        {"a frame that is not a dictionary", "nd.plist",
         arbor::test::plistDict(metadata(2, "t.png") +
               frames("<key>s.png</key><string>oops</string>" + format2Frame("ok.png", "{{0,0},{1,1}}"))),
         "frame \"s.png\" is not a dictionary", "ok.png", true},
        {"no extension and no texture name", "noext", arbor::test::plistDict(frames(format2Frame("n.png", "{{0,0},{1,1}}"))),
         "names no texture", nullptr, false},
        {"texture that does not load", "lost.plist", arbor::test::plistDict(metadata(2, "lost.png") + frames("")),
         "cannot load the texture", nullptr, false},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        if (!c.contents.empty())
            resources_.write(c.path, c.contents);
        // The cache isn't reset between these cases, so the lists use different file names and
        // frame names.
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        testing::internal::CaptureStdout();
        cache->addSpriteFramesWithFile(c.path);
        const std::string output = testing::internal::GetCapturedStdout();
        // Searches for a part of the message and prints the whole output on failure.
        EXPECT_NE(output.find(c.logged), std::string::npos) << output;
        if (c.frame)
        {
            EXPECT_NE(cache->getSpriteFrameByName(c.frame), nullptr);
        }
        EXPECT_EQ(cache->isLoaded(c.path), c.loaded);
    }
    // a.png stood in the list of format 7, so its absence shows that the unsupported list added
    // nothing.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("a.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, DyingFrameTakesItsInsetsOffTheTexture)
{
    Texture2D* texture = makeTexture(8, 8);
    // Keeps the texture alive when the pool is cleared, as it is still asked for insets after the
    // frame's death.
    texture->retain();
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
    frame->retain();
    // The insets are stored on the texture with the frame's address as the key.
    texture->addCapInsets(frame, Rect(1, 1, 2, 2));
    ASSERT_TRUE(sameRect(texture->getCapInsets(frame), Rect(1, 1, 2, 2)));
    SpriteFrame* const address = frame;
    // Gives back the reference from retain. The frame dies when the pool drops the other one on
    // the next line.
    frame->release();
    PoolManager::getInstance()->getCurrentPool()->clear();
    // Only the address is compared; the frame is gone.
    EXPECT_TRUE(sameRect(texture->getCapInsets(address), Rect::ZERO));
    // Balances the retain above, now that the last question to the texture has been answered.
    texture->release();
}

TEST_F(SpriteFrameCacheTest, TheDirectorsResetEmptiesTheFrameAndAnimationCaches)
{
    SpriteFrame* frame = SpriteFrame::createWithTexture(makeTexture(4, 4), Rect(0, 0, 2, 2));
    // The same frame is held by the frame cache and, through the animation, by the animation
    // cache, so both have to let go of it.
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, "kept.png");
    Animation* animation = Animation::create();
    animation->addSpriteFrame(frame);
    AnimationCache::getInstance()->addAnimation(animation, "kept");
    // Must come after both caches are filled, as this is the reset under test.
    director_->purgeDirector();
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The purged Director must not be reached through the fixture's pointer any more.
    director_ = nullptr;
    // The caches are fetched anew here, since a pointer taken before the purge might no longer be
    // valid.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("kept.png"), nullptr);
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("kept"), nullptr);
}

} // namespace e2d::test
