/*
 * Draws sprites that share one texture with a single batch command by keeping their quads together
 * in a TextureAtlas. Adding a sprite checks it, attaches it through Node, then appends its quad
 * and those of its child sprites at the end of the atlas; removing takes them out again. Z order
 * is settled later: reorderChildDirty_ marks it as pending, and visit sorts the children and
 * renumbers the atlas before draw refreshes the quads and queues the command. insertQuadFromSprite
 * and addSpriteWithoutQuad form a second route, in which the caller picks the atlas index.
 */
#include "scene/SpriteBatchNode.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/StringUtils.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "scene/Sprite.h"

#include <algorithm>

#include <new>

// The atlas order invariant: for every descendant d at position i of descendants_, d's atlas
// index is i and d's quad is quad i of the atlas. Appending and removing keep it; after a z
// order change sortAllChildren restores it by swapping quads in place.

namespace e2d {

namespace {

// Counts the sprite itself plus its Sprite descendants, so a sprite with two child sprites gives
// 3. A child that is not a Sprite is skipped together with its subtree, just as appendChild skips
// it.
int64_t countSprites(Sprite* sprite)
{
    int64_t count = 1;
    for (Node* child : sprite->getChildren())
    {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            count += countSprites(childSprite);
    }
    return count;
}

// Takes ownership of node: on success it goes to the autorelease pool, on failure it is deleted. A
// null node is fine, since deleting null does nothing.
SpriteBatchNode* finishCreate(SpriteBatchNode* node, bool initialised)
{
    if (node && initialised)
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

} // namespace

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int64_t capacity)
{
    auto* node = new (std::nothrow) SpriteBatchNode();
    return finishCreate(node, node && node->initWithTexture(texture, capacity));
}

SpriteBatchNode::SpriteBatchNode() = default;

SpriteBatchNode::~SpriteBatchNode()
{
    // A sprite someone else still holds must not keep pointing at this node or its atlas.
    for (Sprite* sprite : descendants_)
        sprite->setBatchNode(nullptr);
    // Comes after the loop because the sprites hold the atlas as a weak pointer and must let go of
    // it first.
    safeRelease(textureAtlas_);
}

std::string SpriteBatchNode::getDescription() const
{
    return StringUtils::format("<SpriteBatchNode | tag = %d>", tag_);
}

bool SpriteBatchNode::init()
{
    auto* texture = new (std::nothrow) Texture2D();
    if (!texture)
        return false;
    texture->autorelease();
    // A capacity of 0 makes initWithTexture fall back to kDefaultCapacity.
    return initWithTexture(texture, 0);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, int64_t capacity)
{
    if (!texture)
    {
        log("SpriteBatchNode: initWithTexture: null texture");
        return false;
    }
    if (capacity <= 0)
        capacity = kDefaultCapacity;
    blendFunc_ = texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    safeRelease(textureAtlas_);
    textureAtlas_ = new (std::nothrow) TextureAtlas();
    if (!textureAtlas_ || !textureAtlas_->initWithTexture(texture, capacity))
    {
        log("SpriteBatchNode: cannot make an atlas of %lld quads", static_cast<long long>(capacity));
        safeRelease(textureAtlas_);
        // Cleared so that the null tests in the other methods, and the destructor, do not meet a
        // released atlas.
        textureAtlas_ = nullptr;
        return false;
    }
    // Has to follow the creation of the atlas, because getTexture reads the texture through it.
    updateBlendFunc();
    children_.reserve(capacity);
    descendants_.reserve(static_cast<size_t>(capacity));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

// Derives both the blend function and the opacity mode from the texture, replacing what was set
// before. Without a texture the non-premultiplied pair is used.
void SpriteBatchNode::updateBlendFunc()
{
    Texture2D* texture = getTexture();
    if (texture && texture->hasPremultipliedAlpha())
    {
        blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
        setOpacityModifyRGB(true);
    }
    else
    {
        blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

Texture2D* SpriteBatchNode::getTexture() const
{
    return textureAtlas_ ? textureAtlas_->getTexture() : nullptr;
}

void SpriteBatchNode::setTexture(Texture2D* texture)
{
    if (!textureAtlas_)
        return;
    textureAtlas_->setTexture(texture);
    updateBlendFunc();
}

// ---------------------------------------------------------------------------------------------
// Children

bool SpriteBatchNode::hasRoomFor(Sprite* sprite) const
{
    if (!textureAtlas_)
        return false;
    // The whole subtree is counted because appendChild adds it recursively: 10 quads in use and a
    // sprite with two child sprites need 13. The total is compared with the hard limit rather than
    // the present capacity, as the atlas can still grow.
    const int64_t needed = textureAtlas_->getTotalQuads() + countSprites(sprite);
    if (needed <= TextureAtlas::kMaxCapacity)
        return true;
    log("SpriteBatchNode: [%s] %lld quads would pass the limit of %lld; sprite refused", name_.c_str(),
        static_cast<long long>(needed), static_cast<long long>(TextureAtlas::kMaxCapacity));
    return false;
}

// Runs before Node is called, so a refused child leaves both the node tree and the atlas
// untouched. It also guarantees that a non-null child which passes is a Sprite, which the
// static_cast in the add methods relies on.
bool SpriteBatchNode::acceptsChild(Node* child) const
{
    if (!child)
        return true; // the Node operation reports it
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite)
    {
        log("SpriteBatchNode: [%s] only sprites can be children; child refused", name_.c_str());
        return false;
    }
    Texture2D* texture = getTexture();
    if (!texture || sprite->getTexture() != texture)
    {
        log("SpriteBatchNode: [%s] the sprite uses another texture; child refused", name_.c_str());
        return false;
    }
    return hasRoomFor(sprite);
}

void SpriteBatchNode::addChildWithTag(Node* child, int localZOrder, int tag)
{
    if (!acceptsChild(child))
        return;
    Node::addChildWithTag(child, localZOrder, tag);
    if (child && child->getParent() == this)
        appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::addChildWithName(Node* child, int localZOrder, const std::string& name)
{
    if (!acceptsChild(child))
        return;
    Node::addChildWithName(child, localZOrder, name);
    if (child && child->getParent() == this)
        appendChild(static_cast<Sprite*>(child));
}

void SpriteBatchNode::reorderChild(Node* child, int localZOrder)
{
    if (!child)
        return;
    // NOTE: setLocalZOrder stores the new z before it calls here, so an equal z alone does not
    // mean nothing changed; the child's place among its sorted siblings tells.
    if (child->getLocalZOrder() == localZOrder && !reorderChildDirty_)
    {
        // A child at either end passes the test on that side, and a negative index passes both. If
        // any neighbour is out of order, the call falls through to Node::reorderChild.
        const ptrdiff_t index = children_.getIndex(child);
        const bool afterPrevious = index <= 0 || nodeComparisonLess(children_.at(index - 1), child);
        const bool beforeNext = index < 0 || index + 1 >= children_.size() ||
                                nodeComparisonLess(child, children_.at(index + 1));
        if (afterPrevious && beforeNext)
            return;
    }
    Node::reorderChild(child, localZOrder);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup)
{
    if (!child)
        return;
    if (child->getParent() == this)
    {
        // The atlas is updated before Node::removeChild, which may drop the last reference to the
        // sprite while its index and children are still needed here.
        if (auto* sprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(sprite);
    }
    Node::removeChild(child, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup)
{
    // Detached first, while the sprites are certain to be alive; the Node call below may free
    // them.
    for (Sprite* sprite : descendants_)
        sprite->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    descendants_.clear();
    if (textureAtlas_)
        textureAtlas_->clearQuads();
}

bool SpriteBatchNode::increaseAtlasCapacity()
{
    const int64_t capacity = textureAtlas_->getCapacity();
    // Grows by about a third, so 29 becomes 40. The + 1 keeps small sizes moving under integer
    // division: 0 becomes 1 and 1 becomes 2, where 1 * 4 / 3 would stay at 1. At the limit grown
    // equals capacity and the call fails, which also ends the loop in insertQuadFromSprite.
    const int64_t grown = std::min<int64_t>((capacity + 1) * 4 / 3, TextureAtlas::kMaxCapacity);
    if (grown <= capacity || !textureAtlas_->resizeCapacity(grown))
    {
        log("SpriteBatchNode: [%s] cannot grow the atlas past %lld quads", name_.c_str(),
            static_cast<long long>(capacity));
        return false;
    }
    return true;
}

void SpriteBatchNode::appendChild(Sprite* sprite)
{
    if (!textureAtlas_)
        return;
    // The quad goes to the end whatever its z, so the order must be rebuilt by the next
    // sortAllChildren.
    reorderChildDirty_ = true;
    sprite->setBatchNode(this);
    // The quad copied below may not yet suit the batch; the mark makes updateTransform write it
    // again before drawing.
    sprite->setDirty(true);
    if (textureAtlas_->getTotalQuads() == textureAtlas_->getCapacity() && !increaseAtlasCapacity())
    {
        // Callers check hasRoomFor first; this only guards the invariant should memory run out.
        sprite->setBatchNode(nullptr);
        return;
    }
    descendants_.push_back(sprite);
    const int64_t index = static_cast<int64_t>(descendants_.size()) - 1;
    sprite->setAtlasIndex(index);
    const ColorTexQuad quad = sprite->getQuad();
    textureAtlas_->insertQuad(&quad, index);

    // Children follow their parent here even with a negative z: with 5 quads in use, a sprite
    // takes index 5 and its first child sprite 6.
    for (Node* child : sprite->getChildren())
    {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            appendChild(childSprite);
    }
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite)
{
    const auto found = std::find(descendants_.begin(), descendants_.end(), sprite);
    // The index is read before setBatchNode detaches the sprite, so the right quad goes whatever
    // detaching does to the index.
    if (textureAtlas_ && found != descendants_.end())
        textureAtlas_->removeQuad(sprite->getAtlasIndex());
    sprite->setBatchNode(nullptr);
    if (found != descendants_.end())
    {
        // Closes the gap: when index 2 of 0 to 4 leaves, 3 and 4 become 2 and 3.
        for (auto it = found + 1; it != descendants_.end(); ++it)
            (*it)->setAtlasIndex((*it)->getAtlasIndex() - 1);
        descendants_.erase(found);
    }
    // The children's indices have already been shifted by the loop above. A parent at 2 with a
    // child at 3 leaves the child at 2, and that is the quad removed next.
    for (Node* child : sprite->getChildren())
    {
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            removeSpriteFromAtlas(childSprite);
    }
}

// Writes a sprite's quad at an index of the caller's choosing without adding the sprite to
// children_ or descendants_.
void SpriteBatchNode::insertQuadFromSprite(Sprite* sprite, int64_t index)
{
    if (!sprite || !textureAtlas_)
        return;
    if (index < 0 || index >= TextureAtlas::kMaxCapacity)
    {
        log("SpriteBatchNode: [%s] insertQuadFromSprite: index %lld outside the atlas limit", name_.c_str(),
            static_cast<long long>(index));
        return;
    }
    // Grows until the index fits and at least one slot is free, possibly in several steps: for
    // index 45 a capacity of 29 goes to 40, then 54. If growing fails, the sprite has not been
    // touched yet.
    while (index >= textureAtlas_->getCapacity() || textureAtlas_->getCapacity() == textureAtlas_->getTotalQuads())
    {
        if (!increaseAtlasCapacity())
            return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    const ColorTexQuad quad = sprite->getQuad();
    // An index past the quads in use is filled in place, the way a label writes its letters.
    if (index <= textureAtlas_->getTotalQuads())
        textureAtlas_->insertQuad(&quad, index);
    else
        textureAtlas_->updateQuad(&quad, index);
    sprite->setDirty(true);
    // Writes the quad at once, so the batch, the index and the dirty mark must all be set before
    // it.
    sprite->updateTransform();
}

// Registers a sprite under atlas index z without adding a quad. descendants_ stays sorted by atlas
// index: with 0, 2 and 5 present, a z of 3 goes in before 5.
void SpriteBatchNode::addSpriteWithoutQuad(Sprite* sprite, int z, int tag)
{
    if (!sprite)
        return;
    sprite->setAtlasIndex(z);
    auto it = descendants_.begin();
    while (it != descendants_.end() && (*it)->getAtlasIndex() < z)
        ++it;
    descendants_.insert(it, sprite);
    // The qualified call bypasses this class's override, which would append a quad.
    Node::addChildWithTag(sprite, z, tag);
    // With the flag clear, the next sortAllChildren returns early and does not renumber the index
    // given here.
    reorderChildDirty_ = false;
}

// ---------------------------------------------------------------------------------------------
// Ordering

void SpriteBatchNode::sortAllChildren()
{
    if (!reorderChildDirty_)
        return;
    // Stable, so children that compare equal keep their present order.
    std::stable_sort(children_.begin(), children_.end(), nodeComparisonLess);
    if (!children_.empty())
    {
        // The lower levels are sorted first because updateAtlasIndex walks each child list in its
        // stored order.
        for (Node* child : children_)
            child->sortAllChildren();
        int64_t index = 0;
        for (Node* child : children_)
        {
            if (auto* sprite = dynamic_cast<Sprite*>(child))
                updateAtlasIndex(sprite, &index);
        }
    }
    reorderChildDirty_ = false;
}

// Numbers a subtree in paint order: children with negative z, then the sprite, then the rest.
// Starting at 4, a sprite with children at z -1 and 0 gives the first child 4, itself 5 and the
// second child 6. curIndex is shared by the whole walk and ends one past the last index given.
void SpriteBatchNode::updateAtlasIndex(Sprite* sprite, int64_t* curIndex)
{
    const auto place = [this, curIndex](Sprite* s) {
        const int64_t oldIndex = s->getAtlasIndex();
        s->setAtlasIndex(*curIndex);
        s->setOrderOfArrival(0);
        // Slots before *curIndex are already final, so the displaced sprite moves to the slot just
        // vacated and gets its own place later in the walk.
        if (oldIndex != *curIndex)
            swap(oldIndex, *curIndex);
        ++*curIndex;
    };

    const Vector<Node*>& children = sprite->getChildrenConst();
    if (children.empty())
    {
        place(sprite);
        return;
    }
    bool placed = false;
    if (children.at(0)->getLocalZOrder() >= 0)
    {
        place(sprite);
        placed = true;
    }
    for (Node* child : children)
    {
        if (!placed && child->getLocalZOrder() >= 0)
        {
            place(sprite);
            placed = true;
        }
        if (auto* childSprite = dynamic_cast<Sprite*>(child))
            updateAtlasIndex(childSprite, curIndex);
    }
    // Reached when all children have a negative z, so the sprite is painted over them.
    if (!placed)
        place(sprite);
}

void SpriteBatchNode::swap(int64_t oldIndex, int64_t newIndex)
{
    const int64_t count = static_cast<int64_t>(descendants_.size());
    if (oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count ||
        oldIndex >= textureAtlas_->getTotalQuads() || newIndex >= textureAtlas_->getTotalQuads())
    {
        log("SpriteBatchNode: [%s] swap of %lld and %lld outside the atlas", name_.c_str(),
            static_cast<long long>(oldIndex), static_cast<long long>(newIndex));
        return;
    }
    ColorTexQuad* quads = textureAtlas_->getQuads();
    std::swap(quads[oldIndex], quads[newIndex]);
    // Must precede the exchange below, while newIndex still holds the displaced sprite. The moving
    // sprite already got its new index from updateAtlasIndex. For a move from 5 to 2, the sprite
    // found at 2 is told 5, then the two entries trade places.
    descendants_[static_cast<size_t>(newIndex)]->setAtlasIndex(oldIndex);
    std::swap(descendants_[static_cast<size_t>(oldIndex)], descendants_[static_cast<size_t>(newIndex)]);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void SpriteBatchNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_ || !isVisibleToCurrentCamera())
        return;
    // Settles the atlas order before drawing, since quads are painted in that order. The children
    // are not visited themselves; their quads are part of the batch.
    sortAllChildren();
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);
    draw(renderer, modelViewTransform_, flags);
    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

void SpriteBatchNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags)
{
    if (!textureAtlas_ || textureAtlas_->getTotalQuads() == 0 || !renderer)
        return;
    // Lets dirty sprites write their quads into the atlas before the command that draws it is
    // queued.
    for (Node* child : children_)
        child->updateTransform();
    batchCommand_.init(globalZOrder_, getGLProgram(), blendFunc_, textureAtlas_, transform, flags);
    // The renderer receives the address of a member, so this node must stay alive until the queued
    // command has been processed.
    renderer->addCommand(&batchCommand_);
}

} // namespace e2d
