#pragma once

#include "math/Mat4.h"
#include "math/Rect.h"
#include "math/Vec2.h"
#include "renderer/BlendFunc.h"
#include "renderer/ColorTexVertex.h"
#include "renderer/TrianglesCommand.h"
#include "scene/Node.h"
#include "scene/PolygonInfo.h"
#include "scene/TextureProtocol.h"

#include <cstdint>
#include <string>

namespace e2d {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

// A node that shows one rectangle of a texture as a textured quad. Self-rendering, it queues
// one triangles command per draw; inside a SpriteBatchNode it writes its quad into the batch's
// atlas instead and the batch draws it. Retains its texture and its sprite frame; the batch
// node and its atlas are weak.
class Sprite : public Node, public TextureProtocol
{
public:
    // The atlas index of a sprite not placed in an atlas.
    static constexpr int64_t kIndexNotInitialized = -1;
    // The key of the white 2 x 2 texture a sprite without a texture shows.
    static const char* const kWhiteTextureKey;

    // Each returns an autoreleased sprite, or null when its initialiser fails.
    static Sprite* createWithTexture(Texture2D* texture);
    // rect in points.
    static Sprite* createWithTextureRect(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* create(const std::string& filename);
    // Null for a null frame.
    static Sprite* createWithSpriteFrame(SpriteFrame* spriteFrame);
    // Null, with a log line, when the sprite-frame cache has no frame of that name.
    static Sprite* createWithSpriteFrameName(const std::string& spriteFrameName);
    // The white texture, a zero rectangle.
    static Sprite* createEmpty();

    ~Sprite() override;

    std::string getDescription() const override;

    // Initialisers.
    bool init() override;
    // False for a null texture.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTextureRect(Texture2D* texture, const Rect& rect);
    virtual bool initWithTextureRectRotated(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithPolygon(const PolygonInfo& polygon);
    // False for a null frame.
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& filename);
    virtual bool initWithFileRect(const std::string& filename, const Rect& rect);

    // Transform setters: the Node's, then the batched quad is marked for rewriting.
    void setScaleX(float scaleX) override;
    void setScaleY(float scaleY) override;
    void setScale(float scale) override;
    void setScaleXY(float scaleX, float scaleY) override;
    // setPosition goes through setPositionXY.
    void setPositionXY(float x, float y) override;
    void setPositionZ(float positionZ) override;
    void setSkewX(float skewX) override;
    void setSkewY(float skewY) override;
    void setAnchorPoint(const Vec2& anchorPoint) override;
    void setVisible(bool visible) override;
    void setRotation(float rotation) override;
    void setRotationSkewX(float rotationX) override;
    void setRotationSkewY(float rotationY) override;
    void setIgnoreAnchorPointForPosition(bool ignore) override;

    // Children; while batched a child must be a Sprite and its quad lives in the batch too.
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    // Batched sprites only: writes a dirty quad into the atlas, then updates the children.
    void updateTransform() override;

    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return opacityModifyRGB_; }
    void updateColor() override;

    // Batch mode.
    virtual SpriteBatchNode* getBatchNode() const { return batchNode_; }
    // Null detaches the sprite: it draws itself again.
    virtual void setBatchNode(SpriteBatchNode* batchNode);
    virtual bool isDirty() const { return dirty_; }
    virtual void setDirty(bool dirty) { dirty_ = dirty; }
    virtual void setDirtyRecursively(bool dirty);
    virtual void setReorderChildDirtyRecursively();
    int64_t getAtlasIndex() const { return atlasIndex_; }
    void setAtlasIndex(int64_t atlasIndex) { atlasIndex_ = atlasIndex; }
    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    void setTextureAtlas(TextureAtlas* textureAtlas) { textureAtlas_ = textureAtlas; }
    const Mat4& getBatchTransform() const { return transformToBatch_; }

    // Texture and frame.
    virtual void setTextureFromFile(const std::string& filename);
    // Null shows the white 2 x 2 texture. A batched sprite keeps the batch's texture.
    void setTexture(Texture2D* texture) override;
    Texture2D* getTexture() const override { return texture_; }
    // rect in points.
    virtual void setTextureRect(const Rect& rect);
    // Shows rect (points) of the texture and sets the content size to untrimmedSize.
    virtual void setTextureRectFull(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect) { rect_ = rect; }
    virtual void setTextureCoords(const Rect& rect);
    // A null frame, or an unknown name, leaves the sprite as it was (logged).
    virtual void setSpriteFrameByName(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    virtual void setDisplayFrame(SpriteFrame* spriteFrame) { setSpriteFrame(spriteFrame); }
    virtual bool isFrameDisplayed(SpriteFrame* frame) const;
    // The frame set last, or a new autoreleased frame describing what the sprite shows.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const { return getSpriteFrame(); }
    virtual SpriteFrame* displayFrame() const { return getSpriteFrame(); }
    // An unknown animation or an index outside its frames changes nothing (logged).
    virtual void setFrameFromAnimation(const std::string& animationName, int64_t frameIndex);

    // Blending.
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }
    virtual void updateBlendFunc();

    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    const Vec2& getOffsetPosition() const { return offsetPosition_; }
    const ColorTexQuad& getQuad() const { return quad_; }
    const PolygonInfo& getPolygonInfo() const { return mesh_; }

    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flippedY);
    bool isFlippedY() const { return flippedY_; }

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

protected:
    Sprite();

    // Rewrites the four vertex positions from the offset position and the rectangle, z = 0.
    void setQuadPositionsFromRect();

private:
    // The transform setters' common tail: a flag test once the sprite is already marked.
    void markTransformDirty()
    {
        if (!recursiveDirty_)
            markTransformDirtyFirst();
    }
    void markTransformDirtyFirst();
    bool requireSpriteChild(Node* child, const char* operation) const;

    TextureAtlas* textureAtlas_ = nullptr; // not retained; the batch node's atlas while batched
    int64_t atlasIndex_ = kIndexNotInitialized;
    SpriteBatchNode* batchNode_ = nullptr; // not retained
    bool dirty_ = false;
    bool recursiveDirty_ = false;
    bool hiddenByAncestor_ = false;
    Mat4 transformToBatch_;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* texture_ = nullptr;       // retained
    SpriteFrame* spriteFrame_ = nullptr; // retained
    TrianglesCommand trianglesCommand_;
    Rect rect_; // points
    bool rectRotated_ = false;
    Vec2 offsetPosition_; // points
    Vec2 frameOffset_;    // points; unflipped
    ColorTexQuad quad_{};
    PolygonInfo mesh_;
    bool opacityModifyRGB_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
    bool insideBounds_ = true;
};

} // namespace e2d
