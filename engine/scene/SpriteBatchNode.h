#pragma once

#include "renderer/BatchCommand.h"
#include "renderer/BlendFunc.h"
#include "scene/Node.h"
#include "scene/TextureProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2d {

class Sprite;
class Texture2D;
class TextureAtlas;

// Draws all its descendant sprites, which share its texture, from one texture atlas with one
// batch command. Besides its children it keeps every descendant sprite in atlas order, so a
// sprite's atlas index is its position in that list. Owns the atlas; the descendant list does
// not retain (the children lists do).
class SpriteBatchNode : public Node, public TextureProtocol
{
public:
    static constexpr int64_t kDefaultCapacity = 29;

    // capacity 0 means the default.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int64_t capacity = kDefaultCapacity);

    ~SpriteBatchNode() override;

    std::string getDescription() const override;

    bool init() override;
    virtual bool initWithTexture(Texture2D* texture, int64_t capacity);

    // The child must be a Sprite of this node's texture, and the atlas must have room for it
    // and its descendants; otherwise it is refused with a log line.
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    void sortAllChildren() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { blendFunc_ = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return blendFunc_; }
    void updateBlendFunc();

    TextureAtlas* getTextureAtlas() const { return textureAtlas_; }
    const std::vector<Sprite*>& getDescendants() const { return descendants_; }
    void reorderBatch(bool reorder) { reorderChildDirty_ = reorder; }

    // Appends the sprite and its descendants to the atlas (after the Node's own add).
    void appendChild(Sprite* sprite);
    // Takes the sprite's quad and its descendants' out of the atlas and detaches them.
    void removeSpriteFromAtlas(Sprite* sprite);
    // Whether the atlas can take the quads of the sprite and its descendants.
    bool hasRoomFor(Sprite* sprite) const;

    // For labels: the sprite is attached and its quad placed at index, without becoming a child.
    void insertQuadFromSprite(Sprite* sprite, int64_t index);
    // For labels: the sprite becomes a child at atlas index z without a quad.
    void addSpriteWithoutQuad(Sprite* sprite, int z, int tag);

    SpriteBatchNode(const SpriteBatchNode&) = delete;
    SpriteBatchNode& operator=(const SpriteBatchNode&) = delete;

protected:
    SpriteBatchNode();

private:
    // Grows the atlas by a third plus one, never past what 16-bit indices address.
    bool increaseAtlasCapacity();
    bool acceptsChild(Node* child) const;
    void updateAtlasIndex(Sprite* sprite, int64_t* curIndex);
    void swap(int64_t oldIndex, int64_t newIndex);

    TextureAtlas* textureAtlas_ = nullptr; // owned
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    BatchCommand batchCommand_;
    std::vector<Sprite*> descendants_; // not retained; in atlas order
};

} // namespace e2d
