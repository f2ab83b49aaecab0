#pragma once

#include "core/Vector.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "scene/BlendProtocol.h"
#include "scene/Node.h"
#include "ui/Scale9Geometry.h"

#include <cstdint>
#include <string>

namespace e2d {
class Sprite;
class SpriteBatchNode;
class SpriteFrame;
} // namespace e2d

namespace e2d::ui {

// One image stretched to any content size: corners keep their size, edges stretch along one axis,
// the centre along both. Retains the unsliced source sprite (never a child) and up to nine slice
// sprites, drawn as protected children; their positions are laid out lazily at the next visit.
class Scale9Sprite : public Node, public BlendProtocol
{
public:
    enum class State : int32_t
    {
        NORMAL = 0,
        GRAY = 1,
    };

    // Each returns an autoreleased node, or null when its initialiser fails.
    static Scale9Sprite* create();
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    static Scale9Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);

    ~Scale9Sprite() override;

    // Node overrides.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    void setScale(float scale) override;
    float getScale() const override;
    void setScaleXY(float scaleX, float scaleY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setContentSize(const Size& contentSize) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    void cleanup() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setCameraMask(unsigned short mask, bool applyToChildren = true) override;
    bool init() override;
    void disableCascadeOpacity() override;
    void disableCascadeColor() override;

    // Initialisers; every one ends in the six-argument `init`. A null sprite gives an empty node.
    virtual bool initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithFile(const Rect& capInsets, const std::string& file);
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, const Rect& capInsets);
    virtual bool init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmedSize,
                      const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets);

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }

    // Rebuilds the slices from the sprite; resets the content size to the untrimmed size (minus the
    // marker border of a nine-patch image). False for a sprite without a frame.
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets);
    virtual bool updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& untrimmedSize, const Rect& capInsets);
    virtual void setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets = Rect::ZERO);

    // Mirror the node around its anchor; `getScaleX` and `getScaleY` stay unsigned.
    virtual void setFlippedX(bool flippedX);
    virtual bool isFlippedX() const { return flippedX_; }
    virtual void setFlippedY(bool flippedY);
    virtual bool isFlippedY() const { return flippedY_; }

    // Lays the slices out when positions are dirty and sorts them when their order is.
    virtual void sortAllProtectedChildren();

    // Keeps the content size.
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return capInsets_; }
    void setInsetLeft(float inset);
    void setInsetTop(float inset);
    void setInsetRight(float inset);
    void setInsetBottom(float inset);
    float getInsetLeft() const { return insetLeft_; }
    float getInsetTop() const { return insetTop_; }
    float getInsetRight() const { return insetRight_; }
    float getInsetBottom() const { return insetBottom_; }

    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferredSize_; }
    const Size& getOriginalSize() const { return originalSize_; }
    Sprite* getSprite() const { return scale9Image_; }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9Enabled_; }

    // NORMAL draws with the ordinary texture shader, GRAY in grey scale. Any other value is
    // logged and treated as NORMAL.
    void setState(State state);
    State getState() const { return state_; }

    // The slice of a cell, or null when that cell has none.
    Sprite* getSlice(Scale9Cell cell) const { return slices_[cell]; }
    // The slices in drawing order.
    const Vector<Node*>& getProtectedChildren() const { return protectedChildren_; }

    Scale9Sprite(const Scale9Sprite&) = delete;
    Scale9Sprite& operator=(const Scale9Sprite&) = delete;

protected:
    Scale9Sprite();

private:
    void createSlicedSprites();
    void releaseSlices();
    void updatePositions();
    void applyBlendFunc();
    void setInsetsFrom(const Rect& capInsets);
    void updateCapInsetsFromInsets();

    bool spritesGenerated_ = false;
    Rect spriteRect_;
    bool spriteFrameRotated_ = false;
    Rect capInsetsInternal_;
    // The internal insets are the default thirds of the image, to be worked out again for the next
    // image rather than kept from this one.
    bool internalInsetsAreDefault_ = false;
    bool positionsAreDirty_ = true;
    Sprite* scale9Image_ = nullptr;   // retained; never a child
    Sprite* slices_[kCellCount] = {}; // each retained, each may be null
    bool scale9Enabled_ = true;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    Size topLeftSize_;
    Size centreSize_;
    Size bottomRightSize_;
    Vec2 centreOffset_;
    Size originalSize_;
    Vec2 offset_;
    Size preferredSize_;
    Rect capInsets_;
    float insetLeft_ = 0.0f;
    float insetTop_ = 0.0f;
    float insetRight_ = 0.0f;
    float insetBottom_ = 0.0f;
    Vector<Node*> protectedChildren_; // retained; the slices
    bool reorderProtectedChildDirty_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool isPatch9_ = false;
    State state_ = State::NORMAL;
};

} // namespace e2d::ui
