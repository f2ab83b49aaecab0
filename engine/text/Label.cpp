/*
 * Shows a string either as glyph quads taken from cached font atlases or as a sprite whose texture
 * is rendered from a system font. Many setters just record state and mark the content dirty;
 * updateContent rebuilds it when visit, getContentSize or getLetter next needs it. For atlas
 * fonts, alignText fills one batch node per atlas page, the label itself being page 0, and draw
 * queues either batch commands or a custom command that runs drawLetters later. For system fonts,
 * visit goes to textSprite_ and shadowNode_ instead. batchNodes_, lettersInfo_ and the quads in
 * the atlases have to agree between layouts, since letter sprites refer to quad slots by index.
 */
#include "text/Label.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"
#include "text/FontAtlasCache.h"
#include "text/LabelLayout.h"

#include <xxhash.h>

#include <algorithm>

namespace e2d {

namespace {

// Quad capacities asked for when a batch is created: the first for the child nodes that hold pages
// 1 and up, the second for the label's own batch, page 0.
constexpr int kPageNodeCapacity = 29;
constexpr int kLabelCapacity = 30;

Color4F toFloats(const Color4B& c)
{
    return Color4F(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

// Channel by channel, rounded: what the shader's product of the two colours gives.
Color4B multiplied(const Color4B& a, const Color4B& b)
{
    // Adding 127 before the division rounds to nearest: 100 x 130 gives 13127 / 255 = 51, where
    // 13000 / 255 would be cut to 50. A factor of 255 leaves the other value as it was.
    auto times = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
    return Color4B(times(a.r, b.r), times(a.g, b.g), times(a.b, b.b), times(a.a, b.a));
}

} // namespace

Label* Label::create()
{
    auto* label = new Label();
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    // The label starts with the one reference from new. A failure below releases it at once, and
    // success hands it to the autorelease pool, so the caller owns no reference either way.
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    if (!FileUtils::getInstance()->isFileExist(fontFile))
    {
        log("Label: font file %s does not exist", fontFile.c_str());
        label->release();
        return nullptr;
    }
    // The size is cut to whole pixels here: 17.9 opens the font at 17.
    const TTFConfig config(fontFile, static_cast<int>(fontSize), GlyphCollection::DYNAMIC);
    if (!label->setTTFConfig(config))
    {
        label->release();
        return nullptr;
    }
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlignment,
                               int maxLineWidth, const Vec2& imageOffset)
{
    auto* label = new Label(nullptr, hAlignment, TextVAlignment::TOP);
    if (!label->setBMFontFilePath(fntFile, imageOffset))
    {
        label->release();
        return nullptr;
    }
    // Takes effect because this label has no dimensions yet; setMaxLineWidth ignores the value
    // once a width is set.
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setString(text);
    label->autorelease();
    return label;
}

namespace {

// A new label set up by setUp, autoreleased, or null when setUp fails.
template <typename SetUp>
Label* createCharMapLabel(SetUp setUp)
{
    // create has already autoreleased the label, so when setUp fails it is enough to return null.
    auto* label = Label::create();
    return setUp(label) ? label : nullptr;
}

} // namespace

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return createCharMapLabel(
        [&](Label* label) { return label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return createCharMapLabel(
        [&](Label* label) { return label->setCharMap(texture, itemWidth, itemHeight, startCharMap); });
}

Label* Label::createWithCharMap(const std::string& plistFile)
{
    return createCharMapLabel([&](Label* label) { return label->setCharMap(plistFile); });
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    auto* label = new Label(nullptr, hAlignment, vAlignment);
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setString(text);
    label->autorelease();
    return label;
}

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : hAlignment_(hAlignment), vAlignment_(vAlignment), useDistanceField_(useDistanceField), useA8Shader_(useA8Shader)
{
    SpriteBatchNode::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    fontAtlas_ = atlas;
    reset();
}

Label::~Label()
{
    // Children (page nodes, letter sprites) go with the node; only the atlas use is ours.
    if (fontAtlas_)
        FontAtlasCache::releaseAtlas(fontAtlas_);
    // setFontAtlas retained the scratch sprite and setBatchedProgram the two program states; those
    // references end here.
    safeRelease(reusedLetter_);
    safeRelease(batchableState_);
    safeRelease(batchedState_);
}

// Puts the label back to a system-font label with default colour and no effect. The failure paths
// of the font setters end here too, so a label whose font did not load drops the font it had
// before. The text itself is kept.
void Label::reset()
{
    fontConfig_ = TTFConfig("", 12, GlyphCollection::DYNAMIC, nullptr, false, 0);
    systemFontDirty_ = false;
    systemFont_ = "Helvetica";
    systemFontSize_ = 12.0f;
    // Emptied before the children are removed below, so the list keeps no pointers to deleted page
    // nodes. Entry 0 is the label itself, which serves as the batch for page 0.
    batchNodes_.clear();
    batchNodes_.push_back(this);
    if (fontAtlas_)
    {
        FontAtlasCache::releaseAtlas(fontAtlas_);
        fontAtlas_ = nullptr;
    }
    currentLabelType_ = LabelType::STRING_TEXTURE;
    currLabelEffect_ = LabelEffect::NORMAL;
    shadowBlurRadius_ = 0;
    Node::removeAllChildrenWithCleanup(true);
    if (getTextureAtlas())
        getTextureAtlas()->clearQuads();
    // Both sprites were children and went with the removal above; the pointers are cleared so that
    // nothing visits or removes them again.
    textSprite_ = nullptr;
    shadowNode_ = nullptr;
    if (reusedLetter_)
    {
        // The scratch sprite points back at this label as its batch, so the link is cut before the
        // reference is given up.
        reusedLetter_->setBatchNode(nullptr);
        reusedLetter_->release();
        reusedLetter_ = nullptr;
    }
    textColor_ = Color4B(255, 255, 255, 255);
    textColorF_ = Color4F(1, 1, 1, 1);
    setColor(Color3B(255, 255, 255));
    shadowEnabled_ = false;
    blendFuncDirty_ = false;
}

// Switches to a TrueType font. An outline in the config selects the outline program and rules out
// the distance field; without one the effect returns to NORMAL, so a glow has to be set again
// afterwards, as enableGlow does.
bool Label::setTTFConfig(const TTFConfig& config)
{
    FontAtlas* atlas = FontAtlasCache::getTTFAtlas(config);
    if (!atlas)
    {
        reset();
        return false;
    }
    systemFontDirty_ = false;
    // Set before setFontAtlas, which reads the type: for anything but TTF it would choose the
    // effect and the program itself.
    currentLabelType_ = LabelType::TTF;
    setFontAtlas(atlas, config.distanceFieldEnabled, true);
    fontConfig_ = config;
    if (fontConfig_.outlineSize <= 0)
    {
        currLabelEffect_ = LabelEffect::NORMAL;
        updateShaderProgram();
        if (config.distanceFieldEnabled)
        {
            // The factor that the scale setters apply while a distance field is in use: font size
            // 25 with a content scale of 1 gives 0.5.
            fontScale_ = static_cast<float>(config.fontSize) / 50.0f * contentScale();
            setScale(scaleX_);
        }
    }
    else
    {
        // setFontAtlas has just set both flags from its arguments, so they are undone here.
        // updateShaderProgram must come after the effect is set, as it picks the program from it.
        fontConfig_.distanceFieldEnabled = false;
        useDistanceField_ = false;
        useA8Shader_ = false;
        currLabelEffect_ = LabelEffect::OUTLINE;
        updateShaderProgram();
    }
    return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset)
{
    FontAtlas* atlas = FontAtlasCache::getBitmapFontAtlas(fntFile, imageOffset);
    if (!atlas)
    {
        reset();
        return false;
    }
    bmFontPath_ = fntFile;
    currentLabelType_ = LabelType::BMFONT;
    setFontAtlas(atlas, false, false);
    return true;
}

bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap)
{
    return useCharMapAtlas(FontAtlasCache::getCharMapAtlas(charMapFile, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap)
{
    return useCharMapAtlas(FontAtlasCache::getCharMapAtlas(texture, itemWidth, itemHeight, startCharMap));
}

bool Label::setCharMap(const std::string& plistFile)
{
    return useCharMapAtlas(FontAtlasCache::getCharMapAtlas(plistFile));
}

// Shared end of the three setCharMap forms. It takes over the atlas use the cache handed out, and
// a null atlas resets the label.
bool Label::useCharMapAtlas(FontAtlas* atlas)
{
    if (!atlas)
    {
        reset();
        return false;
    }
    currentLabelType_ = LabelType::CHARMAP;
    setFontAtlas(atlas, false, false);
    return true;
}

// Takes over one use of the atlas from the caller. Anything tied to the old atlas is removed
// before that atlas is released, then page 0 becomes the texture of the label's own batch and the
// layout is marked dirty.
void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader)
{
    if (atlas == fontAtlas_)
    {
        // The label already holds a use of this atlas, so the second one from the lookup is given
        // back; otherwise the count would grow with each repeated call. The layout stays as it is.
        FontAtlasCache::releaseAtlas(atlas);
        return;
    }
    if (fontAtlas_)
    {
        // The old atlas's page nodes and letter sprites go with it.
        for (size_t i = 1; i < batchNodes_.size(); ++i)
            Node::removeChild(batchNodes_[i], true);
        // Keeps entry 0, the label itself. The nodes for further pages are made again in alignText
        // once the new atlas has such pages.
        batchNodes_.resize(1);
        for (Sprite* sprite : letterSprites())
            sprite->removeFromParentAndCleanup(true);
        FontAtlasCache::releaseAtlas(fontAtlas_);
        fontAtlas_ = nullptr;
    }
    fontAtlas_ = atlas;

    Texture2D* page0 = atlas->getTexture(0);
    if (getTextureAtlas())
    {
        // Old quads hold texture coordinates of the previous atlas and would show wrong parts of
        // the new page, so they go together with the texture.
        getTextureAtlas()->clearQuads();
        getTextureAtlas()->setTexture(page0);
    }
    else
    {
        SpriteBatchNode::initWithTexture(page0, kLabelCapacity);
    }

    // One scratch sprite serves all letters: alignText sets its rectangle and position and copies
    // its quad into a page. It is never added as a child, so it needs its own retain.
    if (!reusedLetter_)
    {
        reusedLetter_ = Sprite::createEmpty();
        reusedLetter_->setOpacityModifyRGB(isOpacityModifyRGB_);
        reusedLetter_->retain();
        // Anchored at the top left, because the layout positions in lettersInfo_ mean that corner
        // of a letter.
        reusedLetter_->setAnchorPoint(Vec2(0.0f, 1.0f));
    }
    reusedLetter_->setBatchNode(this);

    // A new atlas overwrites the line height, so a call to setLineHeight has to follow the choice
    // of font to last.
    commonLineHeight_ = atlas->getLineHeight();
    contentDirty_ = true;
    useDistanceField_ = distanceFieldEnabled;
    useA8Shader_ = useA8Shader;
    // TTF labels are left out because setTTFConfig picks the effect and program itself, after it
    // knows the outline size.
    if (currentLabelType_ != LabelType::TTF)
    {
        currLabelEffect_ = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

// A changed name makes the label a system-font label: the dirty flag tells updateContent to drop
// the atlas in use. The same name changes nothing, even while an atlas font is active.
void Label::setSystemFontName(const std::string& name)
{
    if (name != systemFont_)
    {
        systemFont_ = name;
        systemFontDirty_ = true;
    }
}

void Label::setSystemFontSize(float size)
{
    if (size != systemFontSize_)
    {
        systemFontSize_ = size;
        systemFontDirty_ = true;
    }
}

// Stores the text and leaves the layout to updateContent. Text that cannot be decoded as UTF-8
// leaves the previous UTF-16 units in place.
void Label::setString(const std::string& text)
{
    if (text == originalUTF8String_)
        return;
    originalUTF8String_ = text;
    contentDirty_ = true;
    std::u16string utf16;
    if (StringUtils::UTF8ToUTF16(text, utf16))
        currentUTF16String_ = utf16;
    // The map belongs to the old text. While it is empty, laidOutIndexOf returns indices
    // unchanged.
    laidOutIndex_.clear();
}

// A system font has its colour rendered into the texture, so a colour unlike the one last rendered
// needs a new texture. TTF labels read the colour when they are drawn and need no new layout.
void Label::setTextColor(const Color4B& color)
{
    textColor_ = color;
    textColorF_ = toFloats(color);
    if (currentLabelType_ == LabelType::STRING_TEXTURE &&
        (fontDefinition_.fontFillColor != Color3B(color) || fontDefinition_.fontAlpha != color.a))
        contentDirty_ = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment != hAlignment_ || vAlignment != vAlignment_)
    {
        hAlignment_ = hAlignment;
        vAlignment_ = vAlignment;
        contentDirty_ = true;
    }
}

// The width doubles as the wrapping limit, so this also replaces a limit set earlier through
// setMaxLineWidth.
void Label::setDimensions(float width, float height)
{
    if (width != labelDimensions_.width || height != labelDimensions_.height)
    {
        labelDimensions_ = Size(width, height);
        maxLineWidth_ = width;
        contentDirty_ = true;
    }
}

// Ignored once setDimensions has given a width, since the box then decides where lines wrap.
void Label::setMaxLineWidth(float maxLineWidth)
{
    if (labelDimensions_.width == 0 && maxLineWidth != maxLineWidth_)
    {
        maxLineWidth_ = maxLineWidth;
        contentDirty_ = true;
    }
}

void Label::setLineHeight(float height)
{
    if (height != commonLineHeight_)
    {
        commonLineHeight_ = height;
        contentDirty_ = true;
    }
}

void Label::computeStringNumLines()
{
    const std::u16string& text = currentUTF16String_;
    if (text.empty())
    {
        currNumLines_ = 0;
        return;
    }
    // Leaves out the last unit, so a closing newline opens no further line: "a\nb" and "a\nb\n"
    // both count 2. The empty check above keeps end() - 1 valid.
    currNumLines_ = 1 + static_cast<int>(std::count(text.begin(), text.end() - 1, u'\n'));
}

void Label::computeHorizontalKernings(const std::u16string& text)
{
    horizontalKernings_.clear();
    if (fontAtlas_ && fontAtlas_->getFont())
        horizontalKernings_ = fontAtlas_->getFont()->getHorizontalKerning(text);
    // Layout reads one entry per unit; a font without kerning gives zeros.
    horizontalKernings_.resize(text.size(), 0);
}

// Stores where a letter goes and which glyph it shows. The list grows on demand and is not cut
// here; limitShowCount_ tells how many leading entries belong to the present layout.
void Label::recordLetterInfo(const Vec2& point, const FontLetterDefinition& def, int index)
{
    if (static_cast<size_t>(index) >= lettersInfo_.size())
        lettersInfo_.resize(static_cast<size_t>(index) + 1);
    LetterInfo& info = lettersInfo_[static_cast<size_t>(index)];
    info.def = def;
    info.position = point;
    info.contentSize = Size(def.width, def.height);
    limitShowCount_ = std::max(limitShowCount_, index + 1);
}

// Fills the slot of a unit that shows no glyph, so indices in lettersInfo_ keep matching the
// laid-out text. The invalid definition makes alignText and getLetter pass over it. The index must
// lie inside currentUTF16String_.
void Label::recordPlaceholderInfo(int index)
{
    if (static_cast<size_t>(index) >= lettersInfo_.size())
        lettersInfo_.resize(static_cast<size_t>(index) + 1);
    LetterInfo& info = lettersInfo_[static_cast<size_t>(index)];
    info.def = FontLetterDefinition{};
    info.def.letteCharUTF16 = currentUTF16String_[static_cast<size_t>(index)];
    info.def.validDefinition = false;
    limitShowCount_ = std::max(limitShowCount_, index + 1);
}

// Translates a position in the string as set into one in the laid-out text. An empty map means the
// two agree; a position past the map gives -1. Callers must still check the result, as a negative
// input comes back unchanged.
int Label::laidOutIndexOf(int textIndex) const
{
    if (textIndex < 0 || laidOutIndex_.empty())
        return textIndex;
    return static_cast<size_t>(textIndex) < laidOutIndex_.size() ? laidOutIndex_[static_cast<size_t>(textIndex)] : -1;
}

// Letter sprites carry their string position as tag, while page nodes and text sprites are added
// with -1, so the tag tells them apart. The result is a separate list, which lets callers remove
// children while walking it.
std::vector<Sprite*> Label::letterSprites() const
{
    std::vector<Sprite*> sprites;
    for (SpriteBatchNode* node : batchNodes_)
        for (Node* child : node->getChildrenConst())
            if (child->getTag() >= 0)
                if (auto* sprite = dynamic_cast<Sprite*>(child))
                    sprites.push_back(sprite);
    return sprites;
}

// Places the letters, then refills the quads of all pages from the result and reattaches sprites
// handed out by getLetter. False means there was no atlas or text, or the placement failed.
bool Label::alignText()
{
    if (!fontAtlas_ || currentUTF16String_.empty())
    {
        labelContentSize_ = Size::ZERO;
        Node::setContentSize(Size::ZERO);
        return false;
    }

    fontAtlas_->prepareLetters(currentUTF16String_);
    // prepareLetters may have added pages to the atlas, so nodes are made for those still without
    // one. With 1 entry in batchNodes_ and 3 pages, nodes for pages 1 and 2 are added.
    for (int page = static_cast<int>(batchNodes_.size()); page < fontAtlas_->getPageCount(); ++page)
    {
        SpriteBatchNode* node = SpriteBatchNode::createWithTexture(fontAtlas_->getTexture(page), kPageNodeCapacity);
        // Stops rather than skips: an entry's index must equal its page number. Letters on pages
        // without a node are passed over below.
        if (!node)
            break;
        node->setAnchorPoint(Vec2(0.0f, 1.0f));
        node->setPosition(Vec2::ZERO);
        // Calls the base class directly because the label's own addChildWithTag does nothing. Tag
        // -1 keeps the node out of letterSprites.
        Node::addChildWithTag(node, 0, -1);
        batchNodes_.push_back(node);
    }

    // The record methods can only raise this count, so it restarts at 0; otherwise entries of a
    // longer earlier text would still be drawn.
    limitShowCount_ = 0;
    if (!LabelLayout::placeLetters(this))
        return false;
    // Wrapping is tried after a first placement has shown the real width: a limit of 100 and a
    // width of 140 leads to wrapLines, and the letters are placed again if it reports true. A
    // limit of 0 means no wrapping.
    if (maxLineWidth_ > 0 && labelContentSize_.width > maxLineWidth_ && LabelLayout::wrapLines(this))
        LabelLayout::placeLetters(this);
    // Without a box, a single line has nothing to be aligned against and left-aligned lines
    // already start at the left, so both skip this step.
    if (labelDimensions_.width > 0 || (currNumLines_ > 1 && hAlignment_ != TextHAlignment::LEFT))
        LabelLayout::alignLines(this);

    // Letter sprites leave their page nodes while the quads are refilled (their removal takes a
    // quad out of the atlas) and come back on the page of their letter with its new slot.
    std::vector<Sprite*> sprites = letterSprites();
    for (Sprite* sprite : sprites)
    {
        // Held across the removal, which drops the parent's reference and could otherwise delete a
        // sprite still in use. The release at the end of the second loop balances it.
        sprite->retain();
        if (auto* node = dynamic_cast<SpriteBatchNode*>(sprite->getParent()))
            node->removeChild(sprite, false);
    }

    for (SpriteBatchNode* node : batchNodes_)
        if (node->getTextureAtlas())
            node->getTextureAtlas()->clearQuads();
    // Letters without a visible glyph, such as spaces, get no quad, so the slot numbers on a page
    // run without gaps and differ from the string index.
    for (int i = 0; i < limitShowCount_; ++i)
    {
        LetterInfo& info = lettersInfo_[static_cast<size_t>(i)];
        if (!info.def.validDefinition || info.def.width <= 0 || info.def.height <= 0)
            continue;
        const int page = info.def.textureID;
        if (page < 0 || page >= static_cast<int>(batchNodes_.size()))
            continue;
        SpriteBatchNode* node = batchNodes_[static_cast<size_t>(page)];
        const Rect rect(info.def.U, info.def.V, info.def.width, info.def.height);
        reusedLetter_->setTextureRectFull(rect, false, rect.size);
        reusedLetter_->setPosition(info.position);
        // The count before the insertion is the new quad's slot: with two quads on the page the
        // next letter gets 2. It is stored so that a letter sprite can later take over exactly
        // this quad.
        info.atlasIndex = static_cast<int>(node->getTextureAtlas()->getTotalQuads());
        node->insertQuadFromSprite(reusedLetter_, info.atlasIndex);
    }

    for (Sprite* sprite : sprites)
    {
        // Tagged with its position in the string as set: the new layout may have moved it.
        const int tag = sprite->getTag();
        const int index = laidOutIndexOf(tag);
        // A sprite comes back if its letter still shows a glyph. One whose index is 5 is dropped
        // when limitShowCount_ has fallen to 3.
        const bool kept = index >= 0 && index < limitShowCount_ &&
                          lettersInfo_[static_cast<size_t>(index)].def.validDefinition &&
                          lettersInfo_[static_cast<size_t>(index)].def.width > 0;
        if (kept)
        {
            const LetterInfo& info = lettersInfo_[static_cast<size_t>(index)];
            SpriteBatchNode* node = batchNodes_[static_cast<size_t>(info.def.textureID)];
            sprite->setBatchNode(node);
            sprite->setTextureRectFull(Rect(info.def.U, info.def.V, info.def.width, info.def.height), false,
                                       info.contentSize);
            // Layout positions mean the top-left corner, with y upward; a letter sprite is placed
            // by its centre. Position (10, 40) with size 8 x 12 becomes (14, 34).
            sprite->setPosition(
                Vec2(info.position.x + info.contentSize.width / 2, info.position.y - info.contentSize.height / 2));
            node->addSpriteWithoutQuad(sprite, info.atlasIndex, tag);
        }
        else
        {
            // It was taken out without cleanup above in case it came back; as it does not, the
            // cleanup happens now.
            sprite->cleanup();
        }
        sprite->release();
    }

    // The scratch sprite does not carry the label's colour, so the fresh quads receive it in one
    // pass at the end.
    updateColor();
    return true;
}

// Rebuilds what the label shows after a change of text, font or size. It decides by fontAtlas_
// which way to go: glyph quads with an atlas, a rendered text sprite without.
void Label::updateContent()
{
    // A pending change to a system font gives up the atlas first. Page nodes and letter sprites go
    // before the release because they show its textures, and with fontAtlas_ null the code below
    // takes the system-font path.
    if (systemFontDirty_)
    {
        if (fontAtlas_)
        {
            for (size_t i = 1; i < batchNodes_.size(); ++i)
                Node::removeChild(batchNodes_[i], true);
            batchNodes_.resize(1);
            for (Sprite* sprite : letterSprites())
                sprite->removeFromParentAndCleanup(true);
            if (getTextureAtlas())
                getTextureAtlas()->clearQuads();
            FontAtlasCache::releaseAtlas(fontAtlas_);
            fontAtlas_ = nullptr;
        }
        systemFontDirty_ = false;
    }
    // The sprites of the last rendering are dropped in either case, as the label may just have
    // moved to an atlas font. A shadow node exists only beside a text sprite, so checking it
    // inside is enough.
    if (textSprite_)
    {
        Node::removeChild(textSprite_, true);
        textSprite_ = nullptr;
        if (shadowNode_)
        {
            Node::removeChild(shadowNode_, true);
            shadowNode_ = nullptr;
        }
    }

    if (fontAtlas_)
    {
        // Starts again from the string as set, with an empty index map, so that no layout builds
        // on the units or the mapping left by the one before.
        std::u16string utf16;
        if (StringUtils::UTF8ToUTF16(originalUTF8String_, utf16))
            currentUTF16String_ = utf16;
        laidOutIndex_.clear();
        // Line count and kerning come before alignText, whose layout depends on both.
        computeStringNumLines();
        computeHorizontalKernings(currentUTF16String_);
        alignText();
    }
    else
    {
        createSpriteForSystemFont();
        if (shadowEnabled_)
            createShadowSpriteForSystemFont();
    }
    contentDirty_ = false;
}

// Renders the whole string into one texture. In compatible mode the definition given to
// setFontDefinition is used as it stands; otherwise it is filled in from the label's own settings
// first.
void Label::createSpriteForSystemFont()
{
    currentLabelType_ = LabelType::STRING_TEXTURE;
    if (!compatibleMode_)
    {
        fontDefinition_.fontName = systemFont_;
        fontDefinition_.fontSize = static_cast<int>(systemFontSize_);
        fontDefinition_.alignment = hAlignment_;
        fontDefinition_.vertAlignment = vAlignment_;
        fontDefinition_.dimensions = labelDimensions_;
        fontDefinition_.fontFillColor = Color3B(textColor_);
        fontDefinition_.fontAlpha = textColor_.a;
        // The shadow is a sprite of its own, made by createShadowSpriteForSystemFont, so the
        // texture must not contain a second one.
        fontDefinition_.shadow.shadowEnabled = false;
        if (currLabelEffect_ == LabelEffect::OUTLINE && outlineSize_ > 0)
        {
            fontDefinition_.stroke.strokeEnabled = true;
            fontDefinition_.stroke.strokeSize = static_cast<float>(outlineSize_);
            fontDefinition_.stroke.strokeColor = Color3B(effectColor_);
            fontDefinition_.stroke.strokeAlpha = effectColor_.a;
        }
        else
        {
            fontDefinition_.stroke.strokeEnabled = false;
        }
    }
    textSprite_ = makeTextSprite(fontDefinition_);
    if (!textSprite_)
    {
        Node::setContentSize(Size::ZERO);
        return;
    }
    Node::setContentSize(textSprite_->getContentSize());
}

// Renders the text by the given definition and adds the sprite to the label as well, so callers
// just keep the pointer. Null means empty text or a failed rendering, with nothing added.
Sprite* Label::makeTextSprite(const FontDefinition& definition)
{
    // An empty label shows nothing; there is nothing to render or to log.
    if (originalUTF8String_.empty())
        return nullptr;
    auto* texture = new Texture2D();
    if (!texture->initWithText(originalUTF8String_.c_str(), definition))
    {
        texture->release();
        return nullptr;
    }
    Sprite* sprite = Sprite::createWithTexture(texture);
    texture->release(); // the sprite holds it
    if (!sprite)
        return nullptr;
    attachSystemFontSprite(sprite);
    return sprite;
}

// Brings a new sprite in line with the state the label already has, since camera mask, blend and
// colour may have been set before the sprite existed.
void Label::attachSystemFontSprite(Sprite* sprite)
{
    sprite->setCameraMask(getCameraMask());
    sprite->setAnchorPoint(Vec2::ZERO);
    if (blendFuncDirty_)
        sprite->setBlendFunc(getBlendFunc());
    // Goes through the base class, as the label's own add does nothing; tag -1 marks it as no
    // letter.
    Node::addChildWithTag(sprite, 0, -1);
    sprite->updateDisplayedColor(displayedColor_);
    sprite->updateDisplayedOpacity(displayedOpacity_);
}

void Label::createShadowSpriteForSystemFont()
{
    if (!textSprite_)
        return;
    Sprite* shadow = nullptr;
    // If the shadow has the fill colour and opacity of the text and there is no stroke, both would
    // render to the same image, so the text's texture is reused.
    if (!fontDefinition_.stroke.strokeEnabled && fontDefinition_.fontFillColor == shadowColor3B_ &&
        fontDefinition_.fontAlpha == shadowOpacity_)
    {
        shadow = Sprite::createWithTexture(textSprite_->getTexture());
        if (shadow)
            attachSystemFontSprite(shadow);
    }
    else
    {
        // Works on a copy, so the definition of the text keeps its own colours. Fill and stroke
        // both take the shadow colour, giving a silhouette that includes the outline.
        FontDefinition definition = fontDefinition_;
        definition.fontFillColor = shadowColor3B_;
        definition.fontAlpha = shadowOpacity_;
        definition.stroke.strokeColor = shadowColor3B_;
        definition.stroke.strokeAlpha = shadowOpacity_;
        shadow = makeTextSprite(definition);
    }
    if (!shadow)
        return;
    shadow->setPosition(Vec2(shadowOffset_.width, shadowOffset_.height));
    shadowNode_ = shadow;
}

// Takes over a complete definition and from then on keeps the label's own settings from
// overwriting it. A shadow in it is moved to the label's shadow handling.
void Label::setFontDefinition(const FontDefinition& definition)
{
    fontDefinition_ = definition;
    if (fontDefinition_.shadow.shadowEnabled)
    {
        // Cleared before enableShadow, which may build the shadow sprite at once from a copy of
        // this definition.
        fontDefinition_.shadow.shadowEnabled = false;
        // The opacity is a fraction and becomes a byte by cutting: 0.5 gives 127.
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(definition.shadow.shadowOpacity * 255)),
                     definition.shadow.shadowOffset, static_cast<int>(definition.shadow.shadowBlur));
    }
    compatibleMode_ = true;
}

// Gives a sprite for one letter of the string as set, so the caller can move or colour it alone.
// It belongs to its page's batch and is not the caller's to release. System-font labels, blanks
// and positions outside the text give null.
Sprite* Label::getLetter(int letterIndex)
{
    if (systemFontDirty_ || currentLabelType_ == LabelType::STRING_TEXTURE)
        return nullptr;
    if (contentDirty_)
        updateContent();
    const int index = laidOutIndexOf(letterIndex);
    if (textSprite_ || index < 0 || index >= limitShowCount_)
        return nullptr;
    const LetterInfo& info = lettersInfo_[static_cast<size_t>(index)];
    if (!info.def.validDefinition || info.def.width <= 0 || info.def.height <= 0)
        return nullptr;
    // A letter has at most one sprite, found by its tag, so repeated calls return the same one and
    // the changes made to it remain.
    for (Sprite* sprite : letterSprites())
        if (sprite->getTag() == letterIndex)
            return sprite;

    const int page = info.def.textureID;
    if (page < 0 || page >= static_cast<int>(batchNodes_.size()))
        return nullptr;
    SpriteBatchNode* node = batchNodes_[static_cast<size_t>(page)];
    Sprite* sprite = Sprite::createWithTextureRect(fontAtlas_->getTexture(page),
                                                   Rect(info.def.U, info.def.V, info.def.width, info.def.height));
    if (!sprite)
        return nullptr;
    sprite->setBatchNode(node);
    sprite->setPosition(
        Vec2(info.position.x + info.contentSize.width / 2, info.position.y - info.contentSize.height / 2));
    sprite->setOpacity(realOpacity_);
    // The layout has already put this letter's quad at atlasIndex. The sprite is attached to that
    // slot; adding a second quad would draw the letter twice.
    node->addSpriteWithoutQuad(sprite, info.atlasIndex, letterIndex);
    return sprite;
}

// Picks the GL program for the present effect and kind of glyph page, and looks up its uniforms
// again, as their locations belong to one program. Call it after changing the effect,
// useDistanceField_ or useA8Shader_.
void Label::updateShaderProgram()
{
    const char* name = nullptr;
    switch (currLabelEffect_)
    {
    case LabelEffect::NORMAL:
    {
        const char* batched = nullptr;
        if (useDistanceField_)
        {
            name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
            batched = kShaderLabelDFNormalBatched;
        }
        else if (useA8Shader_)
        {
            name = GLProgram::SHADER_NAME_LABEL_NORMAL;
            batched = kShaderLabelNormalBatched;
        }
        else
        {
            name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
            batched = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
        }
        // The comparison below is between pointers. It works because the plain branch assigned
        // batched from that same constant.
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(name));
        // The plain program takes no text colour; the label programs multiply it in.
        setBatchedProgram(getGLProgramState(), batched,
                          batched != GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
        break;
    }
    case LabelEffect::OUTLINE:
        // Clears the batched program, because an effect needs its own uniforms and so goes through
        // the custom command.
        setBatchedProgram(nullptr, nullptr, false);
        setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_OUTLINE));
        uniformEffectColor_ = getGLProgram() ? getGLProgram()->getUniformLocation("u_effectColor") : -1;
        break;
    case LabelEffect::GLOW:
        setBatchedProgram(nullptr, nullptr, false);
        if (useDistanceField_)
        {
            setGLProgramState(
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW));
            uniformEffectColor_ = getGLProgram() ? getGLProgram()->getUniformLocation("u_effectColor") : -1;
        }
        break;
    default:
        return;
    }
    // -1 is what GL reports for a uniform the program does not have, and it also stands in when
    // there is no program.
    uniformTextColor_ = getGLProgram() ? getGLProgram()->getUniformLocation("u_textColor") : -1;
}

// For TTF the outline is part of the glyph images, so a new size means another atlas, while a new
// colour is a uniform and needs no layout. A size of 0 or less is ignored unless an outline is
// already active.
void Label::enableOutline(const Color4B& outlineColor, int outlineSize)
{
    if (outlineSize <= 0 && currLabelEffect_ != LabelEffect::OUTLINE)
        return;
    if (currentLabelType_ == LabelType::TTF)
    {
        effectColor_ = outlineColor;
        effectColorF_ = toFloats(outlineColor);
        if (outlineSize > 0 && fontConfig_.outlineSize != outlineSize)
        {
            // Copies the config, changes the one field and goes through setTTFConfig, which also
            // sets the effect and the program.
            TTFConfig config = fontConfig_;
            config.outlineSize = outlineSize;
            setTTFConfig(config);
        }
    }
    else if (effectColor_ != outlineColor || outlineSize_ != outlineSize)
    {
        effectColor_ = outlineColor;
        effectColorF_ = toFloats(outlineColor);
        outlineSize_ = outlineSize;
        currLabelEffect_ = LabelEffect::OUTLINE;
        contentDirty_ = true;
    }
}

// Sets colour, opacity and offset of the shadow. The third argument is ignored and the radius
// stays 0. Atlas labels draw the shadow from their own quads in drawLetters, system-font labels
// through a second sprite.
void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int)
{
    // Makes the next visit compute shadowTransform_ again, even if the label itself has not moved.
    shadowDirty_ = true;
    shadowEnabled_ = true;
    const float scale = contentScale();
    shadowOffset_ = Size(offset.width * scale, offset.height * scale);
    shadowBlurRadius_ = 0;
    const bool colourChanged = Color3B(shadowColor) != shadowColor3B_ || shadowColor.a != shadowOpacity_;
    shadowColor3B_ = Color3B(shadowColor);
    shadowOpacity_ = shadowColor.a;
    // Touches the sprites just when they are up to date. If a rebuild is pending, updateContent
    // makes the shadow with the new values.
    if (currentLabelType_ == LabelType::STRING_TEXTURE && textSprite_ && !systemFontDirty_ && !contentDirty_)
    {
        // The colour is part of the shadow's texture, so a new colour needs a new sprite; a new
        // offset merely moves the present one.
        if (shadowNode_ && colourChanged)
        {
            Node::removeChild(shadowNode_, true);
            shadowNode_ = nullptr;
        }
        if (!shadowNode_)
            createShadowSpriteForSystemFont();
        else
            shadowNode_->setPosition(Vec2(shadowOffset_.width, shadowOffset_.height));
    }
    shadowColor4F_ = toFloats(shadowColor);
}

// Needs a TTF font with distance-field glyphs and switches to such an atlas when necessary. That
// drops an outline, as setTTFConfig cannot combine the two.
void Label::enableGlow(const Color4B& glowColor)
{
    if (currentLabelType_ != LabelType::TTF)
        return;
    if (!useDistanceField_)
    {
        TTFConfig config = fontConfig_;
        config.distanceFieldEnabled = true;
        config.outlineSize = 0;
        setTTFConfig(config);
        contentDirty_ = true;
    }
    // Set after setTTFConfig, which would have put the effect back to NORMAL; the program is then
    // chosen once more for the glow.
    currLabelEffect_ = LabelEffect::GLOW;
    effectColor_ = glowColor;
    effectColorF_ = toFloats(glowColor);
    updateShaderProgram();
}

void Label::disableEffect(LabelEffect effect)
{
    switch (effect)
    {
    case LabelEffect::OUTLINE:
        if (currLabelEffect_ == LabelEffect::OUTLINE)
        {
            if (currentLabelType_ == LabelType::TTF)
            {
                // The border is part of the glyph images, so going back to plain letters takes an
                // atlas without an outline.
                TTFConfig config = fontConfig_;
                config.outlineSize = 0;
                setTTFConfig(config);
            }
            currLabelEffect_ = LabelEffect::NORMAL;
            contentDirty_ = true;
        }
        break;
    case LabelEffect::SHADOW:
        if (shadowEnabled_)
        {
            // Atlas labels need nothing more, as their shadow is an extra pass that the flag turns
            // off. A system-font shadow is a child and has to be removed.
            shadowEnabled_ = false;
            if (shadowNode_)
            {
                Node::removeChild(shadowNode_, true);
                shadowNode_ = nullptr;
            }
        }
        break;
    case LabelEffect::GLOW:
        if (currLabelEffect_ == LabelEffect::GLOW)
        {
            // The distance-field atlas stays in use; a change of program is enough to draw it
            // without the glow.
            currLabelEffect_ = LabelEffect::NORMAL;
            updateShaderProgram();
        }
        break;
    case LabelEffect::ALL:
        disableEffect(LabelEffect::SHADOW);
        disableEffect(LabelEffect::GLOW);
        disableEffect(LabelEffect::OUTLINE);
        break;
    default:
        break;
    }
}

void Label::disableAllEffects()
{
    disableEffect(LabelEffect::GLOW);
    disableEffect(LabelEffect::OUTLINE);
    disableEffect(LabelEffect::SHADOW);
}

// Shows the UTF-16 units the label currently works with, converted back; if that conversion fails
// the text part is empty.
std::string Label::getDescription() const
{
    std::string utf8;
    if (!StringUtils::UTF16ToUTF8(currentUTF16String_, utf8))
        utf8.clear();
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", tag_, utf8.c_str());
}

// With a distance field, scaleX_ holds the caller's scale times fontScale_, and getScaleX divides
// it out again: 2 with a fontScale_ of 0.5 is stored as 1 and read as 2.
void Label::setScaleX(float scaleX)
{
    SpriteBatchNode::setScaleX(useDistanceField_ ? scaleX * fontScale_ : scaleX);
}

float Label::getScaleX() const
{
    return useDistanceField_ ? scaleX_ / fontScale_ : scaleX_;
}

void Label::setScaleY(float scaleY)
{
    SpriteBatchNode::setScaleY(useDistanceField_ ? scaleY * fontScale_ : scaleY);
}

// Divides by fontScale_, which therefore must not be 0 while a distance field is in use.
float Label::getScaleY() const
{
    return useDistanceField_ ? scaleY_ / fontScale_ : scaleY_;
}

void Label::setScale(float scale)
{
    SpriteBatchNode::setScale(useDistanceField_ ? scale * fontScale_ : scale);
}

// May lay out the text first, so a caller gets the size for the present text even before the first
// visit. The const_cast is needed because that rebuild changes members.
const Size& Label::getContentSize() const
{
    if (systemFontDirty_ || contentDirty_)
        const_cast<Label*>(this)->updateContent();
    return contentSize_;
}

Rect Label::getBoundingBox() const
{
    // Called for its side effect: it brings the content up to date before the base class reads the
    // size.
    getContentSize();
    return Node::getBoundingBox();
}

void Label::addChildWithTag(Node*, int, int)
{
    // Pages and letter sprites go in through the node's own add; callers add nothing.
}

// Pages and text sprites are drawn by explicit calls from visit and draw, not by child order, so
// there is nothing to sort.
void Label::sortAllChildren() {}

void Label::updateDisplayedOpacity(uint8_t parentOpacity)
{
    // Scales the label's own opacity by the parent's and cuts the fraction: 200 under a parent of
    // 128 gives 100.
    displayedOpacity_ = static_cast<uint8_t>(realOpacity_ * parentOpacity / 255.0);
    updateColor();
    if (textSprite_)
    {
        textSprite_->updateDisplayedOpacity(displayedOpacity_);
        if (shadowNode_)
            shadowNode_->updateDisplayedOpacity(displayedOpacity_);
    }
}

// Same product as for the opacity, per channel. Glyph quads take the colour through updateColor,
// while text and shadow sprites have to be told separately.
void Label::updateDisplayedColor(const Color3B& parentColor)
{
    displayedColor_.r = static_cast<uint8_t>(realColor_.r * parentColor.r / 255.0);
    displayedColor_.g = static_cast<uint8_t>(realColor_.g * parentColor.g / 255.0);
    displayedColor_.b = static_cast<uint8_t>(realColor_.b * parentColor.b / 255.0);
    updateColor();
    if (textSprite_)
    {
        textSprite_->updateDisplayedColor(displayedColor_);
        if (shadowNode_)
            shadowNode_->updateDisplayedColor(displayedColor_);
    }
}

void Label::setOpacityModifyRGB(bool modify)
{
    if (modify != isOpacityModifyRGB_)
    {
        isOpacityModifyRGB_ = modify;
        updateColor();
    }
}

void Label::setCameraMask(unsigned short mask, bool applyToChildren)
{
    SpriteBatchNode::setCameraMask(mask, applyToChildren);
    if (textSprite_)
        textSprite_->setCameraMask(mask, applyToChildren);
    if (shadowNode_)
        shadowNode_->setCameraMask(mask, applyToChildren);
}

// Writes the displayed colour and opacity into all four corners of each quad on all pages. It has
// to run after any refill of the quads and after any change to the colour.
void Label::updateColor()
{
    if (!getTextureAtlas())
        return;
    Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    if (isOpacityModifyRGB_)
    {
        // Multiplies the opacity into the colour channels for premultiplied blending: 200 at
        // opacity 128 becomes 100.
        color.r = static_cast<uint8_t>(color.r * displayedOpacity_ / 255.0f);
        color.g = static_cast<uint8_t>(color.g * displayedOpacity_ / 255.0f);
        color.b = static_cast<uint8_t>(color.b * displayedOpacity_ / 255.0f);
    }
    for (SpriteBatchNode* node : batchNodes_)
    {
        TextureAtlas* atlas = node->getTextureAtlas();
        if (!atlas)
            continue;
        ColorTexQuad* quads = atlas->getQuads();
        const int64_t count = atlas->getTotalQuads();
        for (int64_t i = 0; i < count; ++i)
        {
            ColorTexQuad quad = quads[i];
            quad.bl.colors = color;
            quad.br.colors = color;
            quad.tl.colors = color;
            quad.tr.colors = color;
            atlas->updateQuad(&quad, i);
        }
    }
}

void Label::setBlendFunc(const BlendFunc& blendFunc)
{
    SpriteBatchNode::setBlendFunc(blendFunc);
    // Remembers that a blend was set, so that attachSystemFontSprite passes it on to sprites made
    // by later renderings.
    blendFuncDirty_ = true;
    if (textSprite_)
    {
        textSprite_->setBlendFunc(blendFunc);
        if (shadowNode_)
            shadowNode_->setBlendFunc(blendFunc);
    }
}

// Runs once per pass over the scene: rebuilds stale content, updates the transforms, then visits
// the text sprites or queues the glyph quads. Empty text ends it before any of this.
void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_ || originalUTF8String_.empty())
        return;
    // Comes before the drawing because a new layout can change the content size, against which
    // draw tests whether the label is on screen.
    if (systemFontDirty_ || contentDirty_)
        updateContent();

    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    // Gets the shadow's matrix by moving the label for a moment: position (100, 50) with offset
    // (2, -2) is taken as (102, 48) and then put back. transformDirty_ is set both times, first to
    // have the matrix computed for the moved position, then so that the moved one is not kept. The
    // offset counts in the parent's axes.
    if (shadowEnabled_ && shadowBlurRadius_ <= 0 && (shadowDirty_ || (flags & FLAGS_DIRTY_MASK)))
    {
        position_.x += shadowOffset_.width;
        position_.y += shadowOffset_.height;
        transformDirty_ = true;
        shadowTransform_ = parentTransform * getNodeToParentTransform();
        position_.x -= shadowOffset_.width;
        position_.y -= shadowOffset_.height;
        transformDirty_ = true;
        inverseDirty_ = true;
        shadowDirty_ = false;
    }

    // Text sprites carry the label's camera mask themselves, so this test concerns the glyph
    // quads.
    if (!textSprite_ && !isVisibleToCurrentCamera())
        return;

    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);
    if (textSprite_)
    {
        if (shadowNode_)
            shadowNode_->visit(renderer, modelViewTransform_, flags);
        textSprite_->visit(renderer, modelViewTransform_, flags);
    }
    else
    {
        draw(renderer, modelViewTransform_, flags);
    }
    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

// Records which program state may be replaced by which batched one. Without a batched program both
// become null, and drawsInBatches then answers no.
void Label::setBatchedProgram(GLProgramState* drawnWith, const char* batchedName, bool tinted)
{
    GLProgramState* batched = batchedName ? GLProgramState::getOrCreateWithGLProgramName(batchedName) : nullptr;
    if (!batched)
        drawnWith = nullptr;
    // Retains the new states before releasing the old ones: they may be the same objects, and the
    // other order could delete them in between.
    safeRetain(drawnWith);
    safeRetain(batched);
    safeRelease(batchableState_);
    safeRelease(batchedState_);
    batchableState_ = drawnWith;
    batchedState_ = batched;
    batchTinted_ = tinted;
}

bool Label::drawsInBatches() const
{
    // A program state set from outside may need its own uniforms: it keeps the custom command.
    return !shadowEnabled_ && currLabelEffect_ == LabelEffect::NORMAL && batchedState_ &&
           getGLProgramState() == batchableState_;
}

// Queues one command per page that has quads. The renderer receives the addresses of commands kept
// in pageBatches_, so the label must live until they have been executed.
void Label::queuePageCommands(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!getTextureAtlas())
        return;
    // Letter sprites handed out by getLetter write their quads now, as they would at draw time.
    for (Node* child : children_)
        child->updateTransform();
    // Grown before the loop, because a resize after the first addCommand could move a command the
    // renderer already points to.
    if (pageBatches_.size() < batchNodes_.size())
        pageBatches_.resize(batchNodes_.size());
    // White is left out since multiplying by 255 changes no channel, which saves copying the
    // quads.
    const bool tint = batchTinted_ && textColor_ != Color4B(255, 255, 255, 255);
    // One colour over alpha-only glyph pages blends alike in any order: such labels let the
    // renderer draw a run of them page by page. A letter sprite may have a colour of its own.
    // Blending over with the source alpha is the blend where that holds.
    const BlendFunc blend = getBlendFunc();
    // Compares counts to detect letter sprites on page 0: with 3 pages the label has 2 child
    // nodes, and 2 + 1 = 3. One letter sprite makes it 4. Sprites on the other pages are children
    // of their nodes, so the loop below looks there.
    bool commutes = batchTinted_ && static_cast<size_t>(children_.size()) + 1 == batchNodes_.size() &&
                    blend == BlendFunc::ALPHA_NON_PREMULTIPLIED;
    for (size_t page = 1; commutes && page < batchNodes_.size(); ++page)
        commutes = batchNodes_[page]->getChildren().empty();
    uint32_t commuteKey = 0;
    for (size_t page = 0; page < batchNodes_.size(); ++page)
    {
        TextureAtlas* atlas = batchNodes_[page]->getTextureAtlas();
        if (!atlas || atlas->getTotalQuads() <= 0 || !atlas->getTexture())
            continue;
        PageBatch& batch = pageBatches_[page];
        ColorTexQuad* quads = atlas->getQuads();
        const int64_t count = atlas->getTotalQuads();
        // Works on a copy kept with the command. Tinting the atlas quads themselves would multiply
        // the text colour in again on the next frame.
        if (tint)
        {
            // The label programs multiply the vertex colour by the text colour; done here once.
            batch.tinted.assign(quads, quads + count);
            for (ColorTexQuad& quad : batch.tinted)
                for (ColorTexVertex* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br})
                    vertex->colors = multiplied(vertex->colors, textColor_);
            quads = batch.tinted.data();
        }
        // Read after the tint, so the key stands for the colour actually drawn. The first page
        // with quads decides it, and the label's other pages reuse it.
        if (commutes && commuteKey == 0)
        {
            const Color4B& colour = quads[0].tl.colors;
            const uint32_t fields[5] = {colour.r, colour.g, colour.b, colour.a,
                                        batchedState_->getGLProgram()->getProgram()};
            // Labels with equal colour and program get the same key. 0 marks a label whose order
            // matters, so a hash of 0 is raised to 1.
            commuteKey = std::max<uint32_t>(XXH32(fields, sizeof(fields), 0), 1);
        }
        batch.command.init(globalZOrder_, atlas->getTexture()->getName(), batchedState_, blend, quads, count, transform,
                           flags);
        batch.command.setCommuteKey(commuteKey);
        renderer->addCommand(&batch.command);
    }
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!renderer)
        return;
    // The result of the screen test is kept and reused until a dirty flag reports a change.
    if (flags & FLAGS_DIRTY_MASK)
        insideBounds_ = renderer->isVisibleOnScreen(transform, contentSize_);
    if (!insideBounds_)
        return;
    if (drawsInBatches())
    {
        queuePageCommands(renderer, transform, flags);
        return;
    }
    customCommand_.init(globalZOrder_, transform, flags);
    // The command runs later, when the reference may no longer hold this matrix, so the lambda
    // takes a copy. It also holds the bare label pointer, so the label has to exist until then.
    const Mat4 modelView = transform;
    const bool transformUpdated = (flags & FLAGS_TRANSFORM_DIRTY) != 0;
    customCommand_.func = [this, modelView, transformUpdated]() { drawLetters(modelView, transformUpdated); };
    renderer->addCommand(&customCommand_);
}

// Lets letter sprites write their quads before the pages are drawn; used for the shadow pass.
void Label::drawAtlases()
{
    for (Node* child : children_)
        child->updateTransform();
    for (SpriteBatchNode* node : batchNodes_)
        if (TextureAtlas* atlas = node->getTextureAtlas(); atlas && atlas->getTotalQuads() > 0)
            atlas->drawAll();
}

// Runs from the custom command at render time. A shadow is drawn first, so that the letters land
// on top of it, and the program and blend set here serve both passes.
void Label::drawLetters(const Mat4& transform, bool)
{
    if (!getTextureAtlas() || (batchNodes_.size() == 1 && getTextureAtlas()->getTotalQuads() == 0))
        return;
    GLProgram* program = getGLProgram();
    if (!program)
        return;
    program->use();
    GLStateCache::blendFunc(getBlendFunc().src, getBlendFunc().dst);

    if (shadowEnabled_)
    {
        if (currentLabelType_ == LabelType::TTF)
        {
            // TTF glyphs take their colour from uniforms, so the shadow is the same quads with
            // other uniforms and shadowTransform_; the vertices stay as they are.
            program->setUniform4f(uniformTextColor_, shadowColor4F_.r, shadowColor4F_.g, shadowColor4F_.b,
                                  shadowColor4F_.a);
            if (currLabelEffect_ == LabelEffect::OUTLINE || currLabelEffect_ == LabelEffect::GLOW)
                program->setUniform4f(uniformEffectColor_, shadowColor4F_.r, shadowColor4F_.g, shadowColor4F_.b,
                                      shadowColor4F_.a);
            program->setBuiltinUniforms(shadowTransform_);
            drawAtlases();
        }
        else
        {
            // Without a text colour uniform the colour sits in the vertices, so the label is
            // recoloured for the shadow and changed back after it. The opacity is assigned before
            // setColor both times, so that vertices rewritten by the colour change get the
            // matching opacity.
            const Color3B savedColor = realColor_;
            const uint8_t savedOpacity = displayedOpacity_;
            displayedOpacity_ = shadowOpacity_;
            setColor(shadowColor3B_);
            program->setBuiltinUniforms(shadowTransform_);
            drawAtlases();
            displayedOpacity_ = savedOpacity;
            setColor(savedColor);
        }
    }

    // Replaces the shadow's matrix left in the program by the pass above.
    program->setBuiltinUniforms(transform);
    for (Node* child : children_)
        child->updateTransform();
    if (currentLabelType_ == LabelType::TTF)
    {
        switch (currLabelEffect_)
        {
        case LabelEffect::NORMAL:
            program->setUniform4f(uniformTextColor_, textColorF_.r, textColorF_.g, textColorF_.b, textColorF_.a);
            break;
        case LabelEffect::GLOW:
            program->setUniform4f(uniformEffectColor_, effectColorF_.r, effectColorF_.g, effectColorF_.b,
                                  effectColorF_.a);
            program->setUniform4f(uniformTextColor_, textColorF_.r, textColorF_.g, textColorF_.b, textColorF_.a);
            break;
        case LabelEffect::OUTLINE:
            program->setUniform4f(uniformTextColor_, textColorF_.r, textColorF_.g, textColorF_.b, textColorF_.a);
            program->setUniform4f(uniformEffectColor_, effectColorF_.r, effectColorF_.g, effectColorF_.b,
                                  effectColorF_.a);
            // The outline takes two passes over the same quads: this one with the effect colour at
            // its own alpha, the closing loop with that alpha at 0. The order puts the letters
            // over their borders.
            for (SpriteBatchNode* node : batchNodes_)
                if (TextureAtlas* atlas = node->getTextureAtlas(); atlas && atlas->getTotalQuads() > 0)
                    atlas->drawAll();
            program->setUniform4f(uniformEffectColor_, effectColorF_.r, effectColorF_.g, effectColorF_.b, 0.0f);
            break;
        default:
            break;
        }
    }
    // Closing pass for all label types: the letters themselves, over whatever shadow or border was
    // drawn before.
    for (SpriteBatchNode* node : batchNodes_)
        if (TextureAtlas* atlas = node->getTextureAtlas(); atlas && atlas->getTotalQuads() > 0)
            atlas->drawAll();
}

} // namespace e2d
