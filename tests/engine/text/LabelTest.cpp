#include "text/Label.h"

#include "engine/text/TextFixture.h"
#include "core/StringUtils.h"
#include "renderer/RenderCommand.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace e2d::test {
namespace {

// A label whose layout state the tests can read.
class ProbeLabel : public Label
{
public:
    static ProbeLabel* create(const std::string& text, const std::string& font, int size, Size dimensions = Size::ZERO,
                              TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP,
                              bool distanceField = false)
    {
        auto* label = new ProbeLabel(h, v);
        label->autorelease();
        if (!label->setTTFConfig(TTFConfig(font, size, GlyphCollection::DYNAMIC, nullptr, distanceField)))
            return nullptr;
        label->setDimensions(dimensions.width, dimensions.height);
        label->setString(text);
        return label;
    }

    ProbeLabel(TextHAlignment h, TextVAlignment v) : Label(nullptr, h, v) {}

    // Lays the text out now.
    void layout() { getContentSize(); }
    const std::u16string& laidOutText() const { return currentUTF16String_; }
    int letterCount() const { return limitShowCount_; }
    const LetterInfo& letter(int i) const { return lettersInfo_[static_cast<size_t>(i)]; }
    bool isContentDirty() const { return contentDirty_; }
    float lineHeight() const { return commonLineHeight_; }
};

using LabelTest = TextFixture;

// The laid-out text split at its line feeds.
std::vector<std::u16string> lines(const std::u16string& text)
{
    std::vector<std::u16string> out(1);
    for (char16_t c : text)
    {
        if (c == u'\n')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST_F(LabelTest, WrapsBetweenIdeographsAndAfterSpacedWordsKeepingMarksWithTheirCharacter)
{
    struct Case
    {
        const char* name;
        std::string text;
        float width;
        std::vector<std::u16string> expected;
    };
    const Case cases[] = {
        {"ten ideographs in 100", "一二三四五六七八九十", 100, {u"一二三四", u"五六七八", u"九十"}},
        {"three words in 60", "abc def ghi", 60, {u"abc ", u"def ", u"ghi"}},
        // The space opens the next line: it is that line's first unit.
        {"a word wider than the line stays whole", "abcdefghijkl x", 40, {u"abcdefghijkl", u" x"}},
        // Chinese typesetting: a closing mark never starts a line and an opening one never ends it;
        // the character before a closing mark goes down with it, and so does the one before that,
        // the two most likely one word, but for a final particle, a word alone (100 holds four
        // ideographs).
        {"a question mark", "一二三四？", 100, {u"一二", u"三四？"}},
        {"a full stop", "一二三四。", 100, {u"一二", u"三四。"}},
        {"a wave", "一二三四～", 100, {u"一二", u"三四～"}},
        {"a star", "一二三四☆", 100, {u"一二", u"三四☆"}},
        {"a closing quote", "一二三四」", 100, {u"一二", u"三四」"}},
        {"a half-width mark", "一二三四!", 100, {u"一二", u"三四!"}},
        {"a final particle", "一二三吧。", 100, {u"一二三", u"吧。"}},
        {"after a mark", "一二，三。", 100, {u"一二，", u"三。"}},
        {"a run of closing marks", "一二三四？！」五", 100, {u"一二", u"三四？！」", u"五"}},
        {"an opening quote", "一二三「四五」", 100, {u"一二三", u"「四五」"}},
        {"a bracket and a comma",
         "一起去【进货】，增进彼此的关系吧！",
         120,
         {u"一起去", u"【进货】，", u"增进彼此的", u"关系吧！"}},
        {"a word before a comma", "我们请和厨师们一起开店，让客人们来", 250,
         {u"我们请和厨师们一起", u"开店，让客人们来"}},
        {"an opening quote after a word", "abcdef「中」", 100, {u"abcdef", u"「中」"}},
        {"a mark after the only character a line holds", "一？二", 30, {u"一？", u"二"}},
        {"Latin words with their marks", "Hi, you (all). Go!", 90, {u"Hi, you ", u"(all). Go!"}},
        // Under a long line (320 holds thirteen ideographs) a paragraph does not end on one
        // ideograph or a bare number: the line gives it its last one or two ideographs, so a
        // two-character word or a number's word stays whole. A short line keeps its own, and a
        // doubled ideograph is never parted.
        {"a lone ideograph and its mark", "如果方便的话能否为本游戏评分？", 320,
         {u"如果方便的话能否为本游戏", u"评分？"}},
        {"a lone ideograph", "一二三四五六七八九十甲乙丙丁", 320, {u"一二三四五六七八九十甲乙", u"丙丁"}},
        {"a number and its mark", "因果实的力量体力最大值上升5！", 320, {u"因果实的力量体力最大值", u"上升5！"}},
        {"two ideographs stay", "一二三四五六七八九十甲乙丙丁戊", 320, {u"一二三四五六七八九十甲乙丙", u"丁戊"}},
        {"a short line keeps its own", "一二三四五", 100, {u"一二三四", u"五"}},
        {"a doubled ideograph", "一二三四五六七八九十甲乙清清", 320, {u"一二三四五六七八九十甲乙", u"清清"}},
        {"two doubled ideographs", "一二三四五六七八九十冷冷清清", 320, {u"一二三四五六七八九十", u"冷冷清清"}},
        // A paragraph's last line starts its last clause when the two fit on one line (400 holds
        // sixteen ideographs).
        {"the last clause on the last line", "突然给你写信，请原谅我的冒昧。我是守护世界树的精灵。", 400,
         {u"突然给你写信，请原谅我的冒昧。", u"我是守护世界树的精灵。"}},
        {"a last clause too long for one line", "等资金攒到五百万，笑声就会让世界树恢复生机和往日的热闹。", 400,
         {u"等资金攒到五百万，笑声就会让世界", u"树恢复生机和往日的热闹。"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLabel* label = ProbeLabel::create(c.text, kMicroHei, 24);
        ASSERT_NE(label, nullptr);
        label->setMaxLineWidth(c.width);
        label->layout();
        EXPECT_EQ(lines(label->laidOutText()), c.expected);
        EXPECT_EQ(label->getStringNumLines(), static_cast<int>(c.expected.size()));
    }
}

// A stretch of the text as set (a highlight) reaches the letters it names, on the line the layout
// gave them: whatever line feeds the wrapping put in before it, spaces it dropped, breaks it moved,
// and the text's own line feeds. Sprites asked for before the wrapping follow their letters.
TEST_F(LabelTest, AStretchOfTheTextAsSetReachesItsOwnGlyphsAfterWrapping)
{
    struct Case
    {
        const char* name;
        std::string text;
        float width;
        int start;         // the stretch, in UTF-16 units of the text as set
        std::string lines; // the line each of its letters stands on, counted from 0
    };
    const Case cases[] = {
        {"after a wrapped line", "卖出一定量的指定料理的话，能够获得金蛋。", 320, 17, "11"},
        {"after two wrapped lines", "一二三四五六七八九十甲乙", 100, 9, "22"},
        {"after a line feed of the text", "一二\n三四", 0, 3, "11"},
        {"after a wrapped line and a line feed", "一二三四五六\n七八", 100, 7, "22"},
        {"after a space dropped before a line feed", "abc def ghi \njk", 60, 13, "33"},
        {"on a last line the wrapping lengthened", "如果方便的话能否为本游戏评分？", 320, 12, "11"},
        {"across a wrapped break", "一二三四五六七八", 100, 3, "01"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLabel* label = ProbeLabel::create(c.text, kMicroHei, 24);
        ASSERT_NE(label, nullptr);
        std::u16string text;
        ASSERT_TRUE(StringUtils::UTF8ToUTF16(c.text, text));
        const int end = c.start + static_cast<int>(c.lines.size());
        // Asked for while the text stands on one line.
        std::vector<Sprite*> asked;
        for (int i = c.start; i < end; ++i)
            asked.push_back(label->getLetter(i));
        label->setMaxLineWidth(c.width);
        label->layout();
        // Then the laid-out text laid out again, as a label that widens its lines does.
        for (const char* pass : {"laid out", "laid out again"})
        {
            SCOPED_TRACE(pass);
            Sprite* first = label->getLetter(0);
            ASSERT_NE(first, nullptr);
            for (int i = c.start; i < end; ++i)
            {
                SCOPED_TRACE(i);
                Sprite* letter = label->getLetter(i);
                ASSERT_NE(letter, nullptr);
                EXPECT_EQ(letter, asked[static_cast<size_t>(i - c.start)]) << "the sprite asked for follows its letter";
                FontLetterDefinition def;
                ASSERT_TRUE(label->getFontAtlas()->getLetterDefinition(text[static_cast<size_t>(i)], def));
                EXPECT_EQ(letter->getTextureRect().origin, Vec2(def.U, def.V)) << "another letter's glyph";
                const float lines = (first->getPosition().y - letter->getPosition().y) / label->lineHeight();
                EXPECT_EQ(static_cast<int>(std::lround(lines)), c.lines[static_cast<size_t>(i - c.start)] - '0');
            }
            label->alignText();
        }
    }
}

// The lines' tops stand exactly the line height apart, the one getLineHeight reports: the font's
// own until the owner sets another, tighter or wider, and a box changes nothing of it.
TEST_F(LabelTest, LinesStandTheLineHeightApartThatTheLabelReports)
{
    ProbeLabel* probe = ProbeLabel::create("a", kMicroHei, 24);
    ASSERT_NE(probe, nullptr);
    const float font = probe->lineHeight();
    ASSERT_GT(font, 24.0f);
    struct Case
    {
        const char* name;
        float given; // 0: none, the font's own
        float boxHeight;
        float spacing;
    };
    const Case cases[] = {
        {"the font's own", 0, 0, font},
        {"tighter than the font's", 24, 0, 24},
        {"wider than the font's", font + 10, 0, font + 10},
        {"tighter, in a roomy box", 24, 3 * font, 24},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ProbeLabel* label = ProbeLabel::create("中\n中", kMicroHei, 24, Size(200, c.boxHeight));
        ASSERT_NE(label, nullptr);
        if (c.given > 0)
            label->setLineHeight(c.given);
        label->layout();
        EXPECT_EQ(label->getLineHeight(), c.spacing);
        EXPECT_NEAR(label->letter(0).position.y - label->letter(2).position.y, c.spacing, 0.01f);
    }
    // A box of three given lines shows two of them (the third would cross its foot).
    ProbeLabel* cut = ProbeLabel::create("中\n中\n中", kMicroHei, 24, Size(200, 60));
    ASSERT_NE(cut, nullptr);
    cut->setLineHeight(24);
    cut->layout();
    EXPECT_EQ(cut->letterCount(), 4);
}

TEST_F(LabelTest, ABoxOfThreeLinesStopsAtTheThirdLineFeedAndCentresTheBlock)
{
    ProbeLabel* probe = ProbeLabel::create("a", kMicroHei, 24);
    ASSERT_NE(probe, nullptr);
    const float lh = probe->lineHeight();
    const float boxHeight = lh * 3 + lh / 2; // room for three lines, not four
    ProbeLabel* label = ProbeLabel::create("1\n2\n3\n4\n5", kMicroHei, 24, Size(200, boxHeight), TextHAlignment::LEFT,
                                           TextVAlignment::CENTER);
    ASSERT_NE(label, nullptr);
    label->layout();
    EXPECT_EQ(label->letterCount(), 6); // "1\n2\n3\n"
    EXPECT_EQ(label->getContentSize().height, boxHeight);
    EXPECT_EQ(label->getLetter(6), nullptr);
    // The first line's top sits at (H + h) / 2; the letter's top is below it by its offset.
    const float top = (boxHeight + 3 * lh) / 2;
    FontLetterDefinition one;
    ASSERT_TRUE(label->getFontAtlas()->getLetterDefinition(u'1', one));
    EXPECT_NEAR(label->letter(0).position.y, top - static_cast<int>(one.offsetY), 0.01f);
}

TEST_F(LabelTest, RightAlignedLinesShareTheirRightEdge)
{
    ProbeLabel* label =
        ProbeLabel::create("一二三\n四\n五六", kMicroHei, 24, Size::ZERO, TextHAlignment::RIGHT, TextVAlignment::TOP);
    ASSERT_NE(label, nullptr);
    label->layout();
    auto right = [&](int i) { return label->letter(i).position.x + label->letter(i).contentSize.width; };
    EXPECT_NEAR(right(2), right(4), 0.01f);
    EXPECT_NEAR(right(2), right(7), 0.01f);
    EXPECT_NEAR(right(2), label->getContentSize().width, 0.01f);
}

TEST_F(LabelTest, ALetterWithoutGlyphWarnsInUTF8AndTakesNoSpace)
{
    ProbeLabel* plain = ProbeLabel::create("ab", kMicroHei, 24);
    ProbeLabel* gap = ProbeLabel::create("a\xEE\x80\x80"
                                         "b",
                                         kMicroHei, 24);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(gap, nullptr);
    plain->layout();
    testing::internal::CaptureStdout();
    gap->layout();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("can't find letter definition in font file for letter: \xEE\x80\x80"), std::string::npos) << out;
    EXPECT_EQ(gap->letter(2).position.x, plain->letter(1).position.x);
    EXPECT_EQ(gap->getLetter(1), nullptr);
}

TEST_F(LabelTest, TheSameTextTwiceLaysNothingOut)
{
    ProbeLabel* label = ProbeLabel::create("abc", kMicroHei, 24);
    ASSERT_NE(label, nullptr);
    label->layout();
    label->setString("abc");
    EXPECT_FALSE(label->isContentDirty());
    label->setString("abd");
    EXPECT_TRUE(label->isContentDirty());
}

TEST_F(LabelTest, LineCountIgnoresATrailingLineFeed)
{
    ProbeLabel* label = ProbeLabel::create("a\nb\n", kMicroHei, 24);
    ASSERT_NE(label, nullptr);
    label->layout();
    EXPECT_EQ(label->getStringNumLines(), 2);
}

TEST_F(LabelTest, LabelsOfOneFontShareAnAtlasAndGiveItBack)
{
    Label* a = Label::createWithTTF("a", kMicroHei, 24);
    Label* b = Label::createWithTTF("b", kMicroHei, 24);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
    EXPECT_EQ(FontAtlasCache::size(), 1u);
    EXPECT_EQ(Label::createWithTTF("a", "missing.ttf", 24), nullptr);
    // The pool drain in the fixture releases both labels; the fixture then expects the cache
    // empty.
}

TEST_F(LabelTest, ASecondPageAddsABatchNodeThatLaterTextLeavesEmpty)
{
    std::string many;
    for (char16_t c = 0x4E00; c < 0x4E00 + 120; ++c)
    {
        std::string utf8;
        ASSERT_TRUE(StringUtils::UTF16ToUTF8(std::u16string(1, c), utf8));
        many += utf8;
    }
    ProbeLabel* label = ProbeLabel::create(many, kMicroHei, 60);
    ASSERT_NE(label, nullptr);
    label->layout();
    ASSERT_EQ(label->getBatchNodes().size(), 2u);
    SpriteBatchNode* page1 = label->getBatchNodes()[1];
    EXPECT_EQ(page1->getParent(), label);
    EXPECT_GT(page1->getTextureAtlas()->getTotalQuads(), 0);

    // A letter on page 1 gets one sprite, found again on the second ask.
    int onPage1 = -1;
    for (int i = 0; i < label->letterCount(); ++i)
        if (label->letter(i).def.textureID == 1)
        {
            onPage1 = i;
            break;
        }
    ASSERT_GE(onPage1, 0);
    Sprite* sprite = label->getLetter(onPage1);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), page1);
    EXPECT_EQ(label->getLetter(onPage1), sprite);

    label->setString("一");
    label->layout();
    EXPECT_EQ(label->getBatchNodes().size(), 2u);
    EXPECT_EQ(page1->getTextureAtlas()->getTotalQuads(), 0);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 1);
    // The letter sprite's index is past the text now: it is gone.
    EXPECT_EQ(label->getLetter(onPage1), nullptr);
    EXPECT_TRUE(page1->getChildren().empty());
}

TEST_F(LabelTest, ALetterSpriteFollowsItsLetterAfterRelayout)
{
    ProbeLabel* label = ProbeLabel::create("abc", kMicroHei, 24, Size(300, 0), TextHAlignment::LEFT);
    ASSERT_NE(label, nullptr);
    Sprite* c = label->getLetter(2);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(label->getLetter(2), c);
    const float leftX = c->getPosition().x;
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    label->layout();
    EXPECT_GT(c->getPosition().x, leftX + 200);
    EXPECT_EQ(c->getParent(), label);
    EXPECT_EQ(c->getAtlasIndex(), label->letter(2).atlasIndex);
    EXPECT_EQ(label->getLetter(2), c);
}

TEST_F(LabelTest, KernedPairsMoveCloser)
{
    ProbeLabel* kerned = ProbeLabel::create("AV", kDejaVuSans, 24);
    ASSERT_NE(kerned, nullptr);
    kerned->layout();
    FontLetterDefinition a;
    ASSERT_TRUE(kerned->getFontAtlas()->getLetterDefinition(u'A', a));
    FontLetterDefinition v;
    ASSERT_TRUE(kerned->getFontAtlas()->getLetterDefinition(u'V', v));
    EXPECT_EQ(kerned->letter(1).position.x, a.xAdvance - 1 + static_cast<int>(v.offsetX));
}

TEST_F(LabelTest, SystemFontLabelKeepsNoAtlas)
{
    Label* label = Label::createWithTTF("abc", kMicroHei, 24);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
    label->setSystemFontSize(30);
    label->getContentSize();
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_NE(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getLetter(0), nullptr);
    EXPECT_EQ(FontAtlasCache::size(), 0u);
}

TEST_F(LabelTest, ASystemFontSizeMakesOneTextSpriteAsLargeAsItsTexture)
{
    Label* label = Label::create();
    label->setSystemFontSize(30);
    label->setString("点击输入");
    const Size size = label->getContentSize();
    Sprite* sprite = label->getTextSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getParent(), label);
    EXPECT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2::ZERO);

    FontDefinition definition;
    definition.fontName = "Helvetica";
    definition.fontSize = 30;
    definition.alignment = TextHAlignment::LEFT;
    auto* expected = new Texture2D();
    ASSERT_TRUE(expected->initWithText("点击输入", definition));
    EXPECT_TRUE(size.equals(expected->getContentSize()));
    EXPECT_TRUE(sprite->getTexture()->getContentSize().equals(expected->getContentSize()));
    expected->release();
    EXPECT_GT(size.width, 100.0f);

    // A larger size replaces the sprite; there is still one.
    label->setSystemFontSize(40);
    EXPECT_GT(label->getContentSize().height, size.height);
    EXPECT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(label->getLetter(0), nullptr);
    // An empty text shows nothing and logs nothing.
    testing::internal::CaptureStdout();
    label->setString("");
    EXPECT_TRUE(label->getContentSize().equals(Size::ZERO));
    EXPECT_EQ(label->getTextSprite(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(LabelTest, ASystemFontShadowIsASecondSpriteFollowingTheShadowSettings)
{
    Label* label = Label::createWithSystemFont("abc", "", 24);
    label->getContentSize();
    label->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2));
    Sprite* shadow = label->getShadowSprite();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getPosition(), Vec2(2, -2));
    EXPECT_EQ(label->getChildrenCount(), 2);
    EXPECT_NE(shadow->getTexture(), label->getTextSprite()->getTexture());

    // The same colour only moves the sprite.
    label->enableShadow(Color4B(0, 0, 0, 255), Size(5, -5));
    EXPECT_EQ(label->getShadowSprite(), shadow);
    EXPECT_EQ(shadow->getPosition(), Vec2(5, -5));
    // Another colour draws a new one.
    label->enableShadow(Color4B(0, 0, 255, 255), Size(5, -5));
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 2);
    label->disableEffect(LabelEffect::SHADOW);
    EXPECT_EQ(label->getShadowSprite(), nullptr);
    EXPECT_EQ(label->getChildrenCount(), 1);

    // A white shadow of a white text without stroke shows the text's own texture.
    label->enableShadow(Color4B(255, 255, 255, 255), Size(1, -1));
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_EQ(label->getShadowSprite()->getTexture(), label->getTextSprite()->getTexture());
}

TEST_F(LabelTest, ACharacterMapLabelWrapsAtSpaces)
{
    Label* label = Label::createWithCharMap(makeCellTexture(16, 2, 16, {Color4B(255, 255, 255, 255)}), 16, 16, ' ');
    ASSERT_NE(label, nullptr);
    label->setMaxLineWidth(48);
    label->setString("01 23");
    EXPECT_EQ(label->getContentSize().height, 32.0f);
    EXPECT_EQ(label->getStringNumLines(), 2);
    // "23" starts the second line at the left edge (after the line feed the wrap inserted, which
    // letter positions do not count).
    ASSERT_NE(label->getLetter(3), nullptr);
    EXPECT_EQ(label->getLetter(3)->getPosition(), Vec2(8, 8));
}

TEST_F(LabelTest, EffectsThatDoNotApplyChangeNothing)
{
    Label* label = Label::createWithTTF("abc", kMicroHei, 24);
    ASSERT_NE(label, nullptr);
    label->enableOutline(Color4B(0, 0, 255, 255), 0);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    label->enableOutline(Color4B(0, 0, 255, 255), 2);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::OUTLINE);
    EXPECT_EQ(label->getTTFConfig().outlineSize, 2);
    label->disableEffect(LabelEffect::OUTLINE);
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::NORMAL);
    label->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(label->getLabelEffectType(), LabelEffect::GLOW);
    EXPECT_TRUE(label->getTTFConfig().distanceFieldEnabled);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(label->Node::getScaleX(), 24.0f / 50.0f);
}

// Drawing: the label's letters, read back at points of their laid-out boxes.
class LabelDrawTest : public TextFixture
{
protected:
    // Runs one frame of a scene holding the label at (x, y) with anchor (0, 0).
    void drawFrame(Label* label, float x, float y)
    {
        label->setAnchorPoint(Vec2::ZERO);
        label->setPosition(Vec2(x, y));
        if (!scene_)
        {
            scene_ = Scene::create();
            director_->runWithScene(scene_);
        }
        scene_->addChild(label);
        director_->mainLoop();
    }

    // Centroid of pixels whose red is above 128 in [x0, x1) x [y0, y1).
    Vec2 redCentroid(int x0, int y0, int x1, int y1)
    {
        const std::vector<uint8_t> pixels = context()->readPixels();
        const int width = context()->getWidth();
        double sx = 0, sy = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (pixels[static_cast<size_t>((y * width + x) * 4)] > 128)
                {
                    sx += x;
                    sy += y;
                    n += 1;
                }
        return n > 0 ? Vec2(static_cast<float>(sx / n), static_cast<float>(sy / n)) : Vec2(-1, -1);
    }

    Scene* scene_ = nullptr; // the running scene, made on the first frame
};

TEST_F(LabelDrawTest, TheBarOfOneIsRedWithItsShadowBelowRight)
{
    ProbeLabel* label = ProbeLabel::create("一", kMicroHei, 96);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->enableShadow(Color4B(0, 255, 0, 255), Size(4, -4));
    label->layout();
    drawFrame(label, 100, 400);
    const auto& one = label->letter(0);
    const int cx = static_cast<int>(100 + one.position.x + one.contentSize.width / 2);
    const int cy = static_cast<int>(400 + one.position.y - one.contentSize.height / 2);
    const int right = static_cast<int>(100 + one.position.x + one.contentSize.width);
    EXPECT_TRUE(near(context()->readPixel(cx, cy), Color4B(255, 0, 0, 255), 40));
    // Past the bar's right end by 2 px, 4 px down: only the shadow.
    EXPECT_TRUE(near(context()->readPixel(right + 2, cy - 4), Color4B(0, 255, 0, 255), 40));
    // Well above the bar: nothing.
    EXPECT_TRUE(near(context()->readPixel(cx, cy + 30), Color4B(0, 0, 0, 255), 10));
}

TEST_F(LabelDrawTest, AnOutlineRingsTheGlyph)
{
    ProbeLabel* label = ProbeLabel::create("一", kMicroHei, 96);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->enableOutline(Color4B(0, 0, 255, 255), 3);
    label->layout();
    drawFrame(label, 100, 400);
    const auto& one = label->letter(0);
    const int cx = static_cast<int>(100 + one.position.x + one.contentSize.width / 2);
    const int cy = static_cast<int>(400 + one.position.y - one.contentSize.height / 2);
    const int left = static_cast<int>(100 + one.position.x);
    EXPECT_TRUE(near(context()->readPixel(cx, cy), Color4B(255, 0, 0, 255), 40));
    EXPECT_TRUE(near(context()->readPixel(left + 1, cy), Color4B(0, 0, 255, 255), 60));
}

TEST_F(LabelDrawTest, ADistanceFieldGlyphInksWhereThePlainOneDoes)
{
    ProbeLabel* plain = ProbeLabel::create("口", kMicroHei, 48);
    ASSERT_NE(plain, nullptr);
    plain->setTextColor(Color4B(255, 0, 0, 255));
    drawFrame(plain, 100, 400);
    const Vec2 plainInk = redCentroid(90, 380, 250, 500);
    plain->removeFromParent();

    ProbeLabel* field =
        ProbeLabel::create("口", kMicroHei, 48, Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP, true);
    ASSERT_NE(field, nullptr);
    field->setTextColor(Color4B(255, 0, 0, 255));
    drawFrame(field, 100, 400);
    const Vec2 fieldInk = redCentroid(90, 380, 250, 500);
    ASSERT_GT(plainInk.x, 0);
    // Unhinted outlines at size 50 scaled down ink up to a pixel and a half from the hinted
    // plain glyph; a misplaced field would be 3 to 6 px off.
    EXPECT_NEAR(fieldInk.x, plainInk.x, 2.0f);
    EXPECT_NEAR(fieldInk.y, plainInk.y, 2.0f);
}

TEST_F(LabelDrawTest, ASystemFontLabelDrawsItsShadowFirstAtTheOffset)
{
    Label* label = Label::createWithSystemFont("一", "", 96);
    label->setTextColor(Color4B(255, 0, 0, 255));
    label->enableShadow(Color4B(0, 255, 0, 255), Size(4, -4));
    drawFrame(label, 100, 400);
    ASSERT_NE(label->getTextSprite(), nullptr);
    ASSERT_NE(label->getShadowSprite(), nullptr);

    // Extents of the red (text) and green (shadow) ink.
    const std::vector<uint8_t> pixels = context()->readPixels();
    const int width = context()->getWidth();
    int redRight = -1, redBottom = 10000, greenRight = -1, greenBottom = 10000;
    for (int y = 300; y < 600; ++y)
        for (int x = 90; x < 300; ++x)
        {
            const uint8_t* p = &pixels[static_cast<size_t>((y * width + x) * 4)];
            if (p[0] > 200 && p[1] < 60)
            {
                redRight = std::max(redRight, x);
                redBottom = std::min(redBottom, y);
            }
            if (p[1] > 200 && p[0] < 60)
            {
                greenRight = std::max(greenRight, x);
                greenBottom = std::min(greenBottom, y);
            }
        }
    ASSERT_GT(redRight, 0);
    ASSERT_GT(greenRight, 0);
    EXPECT_NEAR(greenRight, redRight + 4, 1);
    EXPECT_NEAR(greenBottom, redBottom - 4, 1);
}

TEST_F(LabelDrawTest, ACharacterMapLabelDrawsTheCellsOfItsLettersLineByLine)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
    Label* label = Label::createWithCharMap(makeCellTexture(2, 2, 16, {red, green, blue, white}), 16, 16, '0');
    ASSERT_NE(label, nullptr);
    label->setString("21\n03");
    EXPECT_TRUE(label->getContentSize().equals(Size(32, 32)));
    drawFrame(label, 100, 400);
    EXPECT_TRUE(near(context()->readPixel(108, 424), blue));
    EXPECT_TRUE(near(context()->readPixel(124, 424), green));
    EXPECT_TRUE(near(context()->readPixel(108, 408), red));
    EXPECT_TRUE(near(context()->readPixel(124, 408), white));
    // A letter outside the map has no cell: no sprite, no quad.
    label->setString("2/");
    EXPECT_EQ(label->getLetter(1), nullptr);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 1);
}

TEST_F(LabelDrawTest, NothingIsQueuedOffScreen)
{
    Scene* scene = Scene::create();
    director_->runWithScene(scene);
    director_->mainLoop();
    // Made after the frame, whose pool drain would free it.
    Label* label = Label::createWithTTF("abc", kMicroHei, 24);
    ASSERT_NE(label, nullptr);
    Camera::visitingCamera = scene->getDefaultCamera();
    Renderer* renderer = director_->getRenderer();
    label->getContentSize();
    Mat4 onScreen;
    Mat4::createTranslation(100, 100, 0, &onScreen);
    Mat4 offScreen;
    Mat4::createTranslation(-900, 100, 0, &offScreen);
    label->draw(renderer, onScreen, FLAGS_TRANSFORM_DIRTY);
    EXPECT_EQ(renderer->describeQueuedCommands().size(), 1u);
    renderer->render();
    label->draw(renderer, offScreen, FLAGS_TRANSFORM_DIRTY);
    EXPECT_TRUE(renderer->describeQueuedCommands().empty());
    renderer->render();
}

// 120 ideographs from U+4E00 on: at 60 px they fill more than one atlas page.
std::string manyIdeographs(char16_t first = 0x4E00, int count = 120)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text += static_cast<char16_t>(first + i);
    std::string utf8;
    EXPECT_TRUE(StringUtils::UTF16ToUTF8(text, utf8));
    return utf8;
}

// A label of the 60 px face, laid out now (so its glyphs take their atlas places in call order);
// null when the font cannot be loaded.
ProbeLabel* laidOut(const std::string& text)
{
    ProbeLabel* label = ProbeLabel::create(text, kMicroHei, 60);
    if (label)
        label->layout();
    return label;
}

// Window pixel at the middle of a label's letter, the label standing at (x, y) with anchor 0.
HeadlessGLContext::Pixel letterMiddle(const HeadlessGLContext* context, ProbeLabel* label, int letter, float x, float y)
{
    const auto& info = label->letter(letter);
    return context->readPixel(static_cast<int>(x + info.position.x + info.contentSize.width / 2),
                              static_cast<int>(y + info.position.y - info.contentSize.height / 2));
}

TEST_F(LabelDrawTest, LabelsOnTwoPagesKeepTheirPlaceAroundASpriteBetweenThem)
{
    const Color4B red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255);
    // The square's glyph goes on page 0; the filler closes that page, so the disc's glyph
    // lands on a later one.
    ProbeLabel* under = laidOut("■");
    ASSERT_NE(under, nullptr);
    ASSERT_NE(laidOut(manyIdeographs()), nullptr);
    ProbeLabel* over = laidOut("■■");
    ASSERT_NE(over, nullptr);
    ProbeLabel* disc = laidOut("●");
    ASSERT_NE(disc, nullptr);
    ASSERT_EQ(under->letter(0).def.textureID, 0);
    ASSERT_GE(disc->letter(0).def.textureID, 1);

    // The sprite's left edge runs down the middle of the lower square; the disc and the
    // second square of the upper label stand on the sprite's middle column.
    const auto& square = under->letter(0);
    const float spriteLeft = 100 + square.position.x + square.contentSize.width / 2;
    const float column = spriteLeft + 30;
    auto standingOn = [&](ProbeLabel* label, int letter) {
        return column - label->letter(letter).position.x - label->letter(letter).contentSize.width / 2;
    };

    // Visit order: page-0 label, sprite, later-page label, page-0 label again; all in the scene
    // before the frame drains the pool.
    scene_ = Scene::create();
    Sprite* sprite = Sprite::createWithTexture(makeTexture(60, 500, green));
    ASSERT_NE(sprite, nullptr);
    auto stand = [&](Node* node, Vec2 at) {
        node->setAnchorPoint(node == sprite ? Vec2(0.5f, 0.5f) : Vec2::ZERO);
        node->setPosition(at);
        scene_->addChild(node);
    };
    under->setTextColor(red);
    stand(under, Vec2(100, 500));
    stand(sprite, Vec2(column, 500));
    disc->setTextColor(blue);
    stand(disc, Vec2(standingOn(disc, 0), 700));
    over->setTextColor(red);
    stand(over, Vec2(standingOn(over, 1), 400));
    director_->runWithScene(scene_);
    director_->mainLoop();

    const int squareY = static_cast<int>(500 + square.position.y - square.contentSize.height / 2);
    // The lower square shows left of the sprite and is hidden under it.
    EXPECT_TRUE(near(context()->readPixel(static_cast<int>(100 + square.position.x + square.contentSize.width / 4),
                                          squareY),
                     red, 40));
    EXPECT_TRUE(near(context()->readPixel(static_cast<int>(spriteLeft + square.contentSize.width / 4), squareY),
                     green, 40));
    // The disc drawn after the sprite covers it, and so does the later label of page 0.
    EXPECT_TRUE(near(letterMiddle(context(), disc, 0, standingOn(disc, 0), 700), blue, 40));
    EXPECT_TRUE(near(letterMiddle(context(), over, 1, standingOn(over, 1), 400), red, 40));
}

TEST_F(LabelDrawTest, TextThatOpensANewPageDuringTheFrameDrawsOnBothPages)
{
    const Color4B red(255, 0, 0, 255);
    ProbeLabel* label = ProbeLabel::create("■", kMicroHei, 60);
    ASSERT_NE(label, nullptr);
    label->setTextColor(red);
    // Visited first, off screen: its new text fills page 0 during the next frame's visit.
    ProbeLabel* filler = ProbeLabel::create("", kMicroHei, 60);
    ASSERT_NE(filler, nullptr);
    scene_ = Scene::create();
    for (Label* each : {static_cast<Label*>(filler), static_cast<Label*>(label)})
    {
        each->setAnchorPoint(Vec2::ZERO);
        scene_->addChild(each);
    }
    filler->setPosition(Vec2(-5000, 0));
    label->setPosition(Vec2(100, 500));
    director_->runWithScene(scene_);
    director_->mainLoop();
    ASSERT_TRUE(near(letterMiddle(context(), label, 0, 100, 500), red, 40));

    filler->setString(manyIdeographs());
    label->setString("■●");
    director_->mainLoop();
    const int page = label->letter(1).def.textureID;
    ASSERT_GE(page, 1);
    ASSERT_EQ(label->getBatchNodes().size(), static_cast<size_t>(page) + 1);
    EXPECT_TRUE(near(letterMiddle(context(), label, 0, 100, 500), red, 40));
    EXPECT_TRUE(near(letterMiddle(context(), label, 1, 100, 500), red, 40));
}

TEST_F(LabelDrawTest, ConsecutiveLabelsOfOneColourDrawOncePerPage)
{
    struct Case
    {
        const char* name;
        Color4B second;
        unsigned draws;
    };
    const Case cases[] = {
        {"one colour: one draw per page", Color4B(255, 0, 0, 255), 2},
        {"two colours: each label's pages in turn", Color4B(0, 0, 255, 255), 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The square before the filler lands on page 0, the disc after it on a later page.
        ProbeLabel* first = laidOut("■");
        ASSERT_NE(first, nullptr);
        ASSERT_NE(laidOut(manyIdeographs()), nullptr);
        first->setString("■●");
        ProbeLabel* second = ProbeLabel::create("●■", kMicroHei, 60);
        ASSERT_NE(second, nullptr);
        first->setTextColor(Color4B(255, 0, 0, 255));
        second->setTextColor(c.second);
        Scene* scene = Scene::create();
        first->setPosition(Vec2(200, 300));
        second->setPosition(Vec2(200, 600));
        scene->addChild(first);
        scene->addChild(second);
        director_->replaceScene(scene);
        director_->mainLoop();
        ASSERT_EQ(first->getBatchNodes().size(), 2u);
        EXPECT_EQ(director_->getRenderer()->getDrawnBatches(), c.draws);
    }
}

} // namespace
} // namespace e2d::test
