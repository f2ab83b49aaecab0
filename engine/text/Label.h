#pragma once

#include "core/Color.h"
#include "math/Mat4.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"
#include "scene/SpriteBatchNode.h"
#include "text/FontAtlas.h"
#include "text/FontDefinition.h"
#include "text/LabelProtocol.h"
#include "text/TTFConfig.h"

#include <deque>
#include <string>
#include <vector>

namespace e2d {

class Sprite;
class Texture2D;

enum class LabelEffect : int
{
    NORMAL = 0,
    OUTLINE = 1,
    SHADOW = 2,
    GLOW = 3,
    ALL = 4,
};

// The node every text is drawn through. Atlas kinds (TrueType, bitmap font, character map)
// draw one quad per letter from the label's own atlas (page 0) and one child batch node per
// further page: plain text as one quad command per page, so the renderer merges consecutive
// labels into one draw per page; shadows and effects in one custom command. The system-font
// kind shows one text sprite. Holds one use of its font atlas, retains its reused letter sprite.
class Label : public SpriteBatchNode, public LabelProtocol
{
public:
    enum class LabelType : int
    {
        TTF = 0,
        BMFONT = 1,
        CHARMAP = 2,
        STRING_TEXTURE = 3,
    };

    static Label* create();
    // Null when the font file is missing or cannot be loaded.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the description or its page image cannot be loaded.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    // Null when the image (or the property list naming it) cannot be loaded.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);

    ~Label() override;
    Label(const Label&) = delete;
    Label& operator=(const Label&) = delete;

    // Fonts.
    virtual bool setTTFConfig(const TTFConfig& config);
    virtual const TTFConfig& getTTFConfig() const { return fontConfig_; }
    virtual bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return bmFontPath_; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& name);
    virtual const std::string& getSystemFontName() const { return systemFont_; }
    virtual void setSystemFontSize(float size);
    virtual float getSystemFontSize() const { return systemFontSize_; }
    virtual void markSystemFontDirty() { systemFontDirty_ = true; }

    // Text.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return originalUTF8String_; }
    int getStringLength() const { return static_cast<int>(currentUTF16String_.size()); }
    int getStringNumLines() const { return currNumLines_; }
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    // Effects.
    virtual void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                              int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableAllEffects();
    virtual void disableEffect(LabelEffect effect);
    LabelEffect getLabelEffectType() const { return currLabelEffect_; }

    virtual void updateContent();
    // The sprite of one letter (made on first ask, kept as a child of its page node), by its UTF-16
    // position in the string as set: the line feeds the wrapping puts in and the spaces it drops do
    // not count. Null for system-font labels, positions past the laid-out letters and letters
    // without glyph.
    virtual Sprite* getLetter(int letterIndex);
    virtual void setFontDefinition(const FontDefinition& definition);
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    FontAtlas* getFontAtlas() const { return fontAtlas_; }
    virtual bool alignText();
    virtual void updateShaderProgram();

    // Geometry.
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return labelDimensions_; }
    void setMaxLineWidth(float maxLineWidth);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // The height of a line: the lines' tops stand this far apart. Setting a font takes the font's
    // own line height.
    void setLineHeight(float height);
    float getLineHeight() const { return commonLineHeight_; }
    LabelType getLabelType() const { return currentLabelType_; }
    // Batch nodes in page order; the first is the label.
    const std::vector<SpriteBatchNode*>& getBatchNodes() const { return batchNodes_; }
    Sprite* getTextSprite() const { return textSprite_; }
    Sprite* getShadowSprite() const { return shadowNode_; }

    // Node.
    std::string getDescription() const override;
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    const Size& getContentSize() const override;
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    Rect getBoundingBox() const override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return isOpacityModifyRGB_; }
    void setCameraMask(unsigned short mask, bool applyToChildren = true) override;
    void updateColor() override;
    void setBlendFunc(const BlendFunc& blendFunc) override;

protected:
    // One laid-out UTF-16 unit.
    struct LetterInfo
    {
        FontLetterDefinition def;
        Vec2 position;    // top-left of the glyph box, points
        Size contentSize; // points
        int atlasIndex = 0;
    };

    Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
          TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false, bool useA8Shader = false);

    void reset();
    // Takes the character-map atlas (one use) or resets the label when there is none.
    bool useCharMapAtlas(FontAtlas* atlas);
    void drawLetters(const Mat4& transform, bool transformUpdated);
    void createSpriteForSystemFont();
    void createShadowSpriteForSystemFont();
    // A child sprite showing the text drawn with definition, or null when it cannot be drawn.
    Sprite* makeTextSprite(const FontDefinition& definition);
    void attachSystemFontSprite(Sprite* sprite);
    void computeStringNumLines();
    void computeHorizontalKernings(const std::u16string& text);
    void recordLetterInfo(const Vec2& point, const FontLetterDefinition& def, int index);
    void recordPlaceholderInfo(int index);
    // The index in the laid-out text of a position in the string as set; -1 for none.
    int laidOutIndexOf(int textIndex) const;
    // Letter sprites handed out by getLetter, on every page node.
    std::vector<Sprite*> letterSprites() const;
    void drawAtlases();
    // Plain text with the program the effect chose: no shadow, no outline or glow.
    bool drawsInBatches() const;
    void queuePageCommands(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // The program state drawn with and its batched twin, or nulls when the effect has none.
    void setBatchedProgram(GLProgramState* drawnWith, const char* batchedName, bool tinted);

    friend class LabelLayout;

    bool isOpacityModifyRGB_ = false;
    bool contentDirty_ = false;
    LabelType currentLabelType_ = LabelType::STRING_TEXTURE;
    std::vector<SpriteBatchNode*> batchNodes_; // the label itself, then page nodes (children)
    FontAtlas* fontAtlas_ = nullptr;           // one use, given back through the cache
    std::string originalUTF8String_;
    std::u16string currentUTF16String_;
    int currNumLines_ = -1;
    float commonLineHeight_ = 0.0f;
    Size labelDimensions_;
    float maxLineWidth_ = 0.0f;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    int limitShowCount_ = 0;
    std::vector<LetterInfo> lettersInfo_;
    // Per UTF-16 unit of the string as set, its index in the laid-out text, -1 for a unit the
    // wrapping dropped or left out of the box; empty while the laid-out text is the string as set.
    std::vector<int> laidOutIndex_;
    std::vector<int> horizontalKernings_;
    Sprite* reusedLetter_ = nullptr; // retained
    Size labelContentSize_;          // what layout computed

    std::string bmFontPath_;
    std::string systemFont_ = "Helvetica";
    float systemFontSize_ = 12.0f;
    bool systemFontDirty_ = false;
    TTFConfig fontConfig_;
    FontDefinition fontDefinition_;
    bool compatibleMode_ = false;
    Sprite* textSprite_ = nullptr; // child
    Sprite* shadowNode_ = nullptr; // child

    LabelEffect currLabelEffect_ = LabelEffect::NORMAL;
    Color4B effectColor_ = Color4B(0, 0, 0, 255);
    Color4F effectColorF_ = Color4F(0, 0, 0, 1);
    int outlineSize_ = 0;
    Color4B textColor_ = Color4B(255, 255, 255, 255);
    Color4F textColorF_ = Color4F(1, 1, 1, 1);
    int uniformEffectColor_ = -1;
    int uniformTextColor_ = -1;
    bool useDistanceField_ = false;
    bool useA8Shader_ = false;
    float fontScale_ = 1.0f;

    bool shadowEnabled_ = false;
    bool shadowDirty_ = false;
    Size shadowOffset_;
    int shadowBlurRadius_ = 0;
    Color3B shadowColor3B_ = Color3B(0, 0, 0);
    uint8_t shadowOpacity_ = 255;
    Color4F shadowColor4F_ = Color4F(0, 0, 0, 1);
    Mat4 shadowTransform_;

    bool blendFuncDirty_ = false;
    bool insideBounds_ = true;
    CustomCommand customCommand_;
    mutable bool inContentUpdate_ = false;

    // One per page: its command, and its quads with the text colour multiplied into the vertex
    // colours when the colour is not white. A deque, so queued commands never move.
    struct PageBatch
    {
        QuadCommand command;
        std::vector<ColorTexQuad> tinted;
    };
    std::deque<PageBatch> pageBatches_;
    GLProgramState* batchableState_ = nullptr; // retained; the state whose text can be batched
    GLProgramState* batchedState_ = nullptr;   // retained; its twin for world-space quads
    bool batchTinted_ = false;                 // the text colour goes into the vertex colours
};

} // namespace e2d
