#include "ui/Scale9Sprite.h"

#include "core/Director.h"
#include "core/Log.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Texture2D.h"
#include "scene/Sprite.h"
#include "scene/SpriteBatchNode.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>

#include <new>

namespace e2d::ui {
namespace {

Scale9Sprite* finishCreate(Scale9Sprite* node, bool initialised)
{
    if (node && initialised)
    {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

// Creation order of the slices, which is also their drawing order.
constexpr Scale9Cell kCreationOrder[] = {kCentre,  kTop,      kBottom,     kLeft,       kRight,
                                         kTopLeft, kTopRight, kBottomLeft, kBottomRight};

} // namespace

Scale9Sprite::Scale9Sprite()
{
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Scale9Sprite::~Scale9Sprite()
{
    releaseSlices();
    safeRelease(scale9Image_);
}

Scale9Sprite* Scale9Sprite::create()
{
    auto* node = new (std::nothrow) Scale9Sprite();
    return finishCreate(node, node && node->init());
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* spriteFrame)
{
    auto* node = new (std::nothrow) Scale9Sprite();
    return finishCreate(node, node && node->initWithSpriteFrame(spriteFrame));
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& spriteFrameName)
{
    auto* node = new (std::nothrow) Scale9Sprite();
    Scale9Sprite* created = finishCreate(node, node && node->initWithSpriteFrameName(spriteFrameName));
    if (!created)
        log("Could not allocate Scale9Sprite()");
    return created;
}

// ---- initialisers

bool Scale9Sprite::init()
{
    return init(nullptr, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect, const Rect& capInsets)
{
    // A missing image leaves an empty node, as a null sprite does.
    return init(Sprite::create(file), rect, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& rect)
{
    return initWithFile(file, rect, Rect::ZERO);
}

bool Scale9Sprite::initWithFile(const Rect& capInsets, const std::string& file)
{
    return initWithFile(file, Rect::ZERO, capInsets);
}

bool Scale9Sprite::initWithFile(const std::string& file)
{
    return initWithFile(file, Rect::ZERO, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame)
    {
        log("Scale9Sprite: initWithSpriteFrame: null frame");
        return false;
    }
    return init(Sprite::createWithSpriteFrame(spriteFrame), spriteFrame->getRect(), spriteFrame->isRotated(),
                spriteFrame->getOffset(), spriteFrame->getOriginalSize(), capInsets);
}

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame)
{
    return initWithSpriteFrame(spriteFrame, Rect::ZERO);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName, const Rect& capInsets)
{
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    if (!frame)
        return false;
    return initWithSpriteFrame(frame, capInsets);
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& spriteFrameName)
{
    return initWithSpriteFrameName(spriteFrameName, Rect::ZERO);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return init(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, const Rect& capInsets)
{
    return init(sprite, rect, false, capInsets);
}

bool Scale9Sprite::init(Sprite* sprite, const Rect& rect, bool rotated, const Vec2& offset, const Size& untrimmedSize,
                        const Rect& capInsets)
{
    if (!sprite)
        return true;
    Texture2D* texture = sprite->getTexture();
    if (texture && texture->hasNinePatchInfo())
    {
        const Rect parsed = texture->getCapInsets(sprite->getSpriteFrame());
        if (!parsed.equals(Rect::ZERO))
        {
            isPatch9_ = true;
            if (capInsets.equals(Rect::ZERO))
            {
                capInsets_ = parsed;
                capInsetsInternal_ = parsed;
            }
        }
    }
    // A sprite that cannot be sliced still leaves a valid (empty) node.
    (void)updateWithSprite(sprite, rect, rotated, offset, untrimmedSize, capInsets);
    return true;
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, bool rotated, const Rect& capInsets)
{
    if (!batchNode)
    {
        log("Scale9Sprite: initWithBatchNode: null batch node");
        return false;
    }
    return init(Sprite::createWithTexture(batchNode->getTexture()), rect, rotated, capInsets);
}

bool Scale9Sprite::initWithBatchNode(SpriteBatchNode* batchNode, const Rect& rect, const Rect& capInsets)
{
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

// ---- content

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& rect, bool rotated, const Rect& capInsets)
{
    return updateWithSprite(sprite, rect, rotated, Vec2::ZERO, rect.size, capInsets);
}

bool Scale9Sprite::updateWithSprite(Sprite* sprite, const Rect& textureRect, bool rotated, const Vec2& offset,
                                    const Size& untrimmedSize, const Rect& capInsets)
{
    const uint8_t opacity = getOpacity();
    const Color3B color = getColor();
    // The caller may pass our own source sprite (setCapInsets does): keep it alive throughout.
    Ref* holder = sprite;
    if (holder)
        holder->retain();
    struct Release
    {
        Ref* ref;
        ~Release()
        {
            if (ref)
                ref->release();
        }
    } releaseHolder{holder};

    releaseSlices();

    if (sprite)
    {
        Texture2D* texture = sprite->getTexture();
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
        SpriteFrame* frame = sprite->getSpriteFrame();
        if (!frame)
            return false;
        if (scale9Image_)
        {
            scale9Image_->setSpriteFrame(frame);
        }
        else
        {
            sprite->retain();
            scale9Image_ = sprite;
        }
    }
    else
    {
        blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }

    if (!scale9Image_ || !scale9Image_->getTexture() || !scale9Image_->getSpriteFrame())
        return false;

    Rect rect = textureRect;
    Size size = untrimmedSize;
    if (capInsets_.equals(Rect::ZERO))
        capInsets_ = capInsets;
    if (rect.equals(Rect::ZERO))
        rect = Rect(Vec2::ZERO, scale9Image_->getTexture()->getContentSize());
    if (size.equals(Size::ZERO))
        size = rect.size;

    spriteRect_ = rect;
    offset_ = offset;
    spriteFrameRotated_ = rotated;
    originalSize_ = size;
    preferredSize_ = size;
    if (!capInsets.equals(Rect::ZERO))
    {
        capInsetsInternal_ = capInsets;
        internalInsetsAreDefault_ = false;
    }

    if (scale9Enabled_)
        createSlicedSprites();

    applyBlendFunc();
    setState(state_);

    if (isPatch9_)
        size = Size(size.width - 2.0f, size.height - 2.0f);
    setContentSize(size);

    if (spritesGenerated_)
    {
        setOpacity(opacity);
        setColor(color);
    }
    spritesGenerated_ = true;
    return true;
}

void Scale9Sprite::createSlicedSprites()
{
    const float W = originalSize_.width;
    const float H = originalSize_.height;
    if (capInsetsInternal_.equals(Rect::ZERO) || internalInsetsAreDefault_)
    {
        capInsetsInternal_ = Rect(W / 3, H / 3, W / 3, H / 3);
        internalInsetsAreDefault_ = true;
    }
    const Scale9Cuts cuts =
        computeScale9Cuts(spriteRect_, spriteFrameRotated_, offset_, originalSize_, capInsetsInternal_, isPatch9_);
    topLeftSize_ = cuts.topLeftSize;
    centreSize_ = cuts.centreSize;
    bottomRightSize_ = cuts.bottomRightSize;
    centreOffset_ = cuts.centreOffset;

    Texture2D* texture = scale9Image_->getTexture();
    for (Scale9Cell cell : kCreationOrder)
    {
        const Rect& rect = cuts.cells[cell];
        if (!(rect.size.width > 0.0f && rect.size.height > 0.0f))
            continue;
        Sprite* slice = Sprite::createWithTextureRect(texture, rect, spriteFrameRotated_);
        if (!slice)
            continue;
        slice->retain();
        slices_[cell] = slice;
        protectedChildren_.pushBack(slice);
        reorderProtectedChildDirty_ = true;
        // Slices rebuilt on a running node join it, so they leave with it too.
        if (running_)
        {
            slice->onEnter();
            if (isTransitionFinished_)
                slice->onEnterTransitionDidFinish();
        }
    }
}

void Scale9Sprite::releaseSlices()
{
    for (Sprite*& slice : slices_)
    {
        if (!slice)
            continue;
        if (slice->isRunning())
            slice->onExit();
        slice->release();
        slice = nullptr;
    }
    protectedChildren_.clear();
}

void Scale9Sprite::applyBlendFunc()
{
    if (scale9Image_)
        scale9Image_->setBlendFunc(blendFunc_);
    for (Sprite* slice : slices_)
    {
        if (slice)
            slice->setBlendFunc(blendFunc_);
    }
}

void Scale9Sprite::setBlendFunc(const BlendFunc& blendFunc)
{
    blendFunc_ = blendFunc;
    applyBlendFunc();
}

void Scale9Sprite::setSpriteFrame(SpriteFrame* spriteFrame, const Rect& capInsets)
{
    if (!spriteFrame)
    {
        log("Scale9Sprite: setSpriteFrame: null frame");
        return;
    }
    // NOTE: the source sprite shows the frame itself, so that with nine-slicing off the node
    // draws this image and not its whole atlas.
    Sprite* sprite = Sprite::createWithSpriteFrame(spriteFrame);
    (void)updateWithSprite(sprite, spriteFrame->getRect(), spriteFrame->isRotated(), spriteFrame->getOffset(),
                           spriteFrame->getOriginalSize(), capInsets);
    setInsetsFrom(capInsets);
}

// Zero insets leave all four fields 0: storing right = width and bottom = height there would make
// the next single inset setter slice with a negative centre.
void Scale9Sprite::setInsetsFrom(const Rect& capInsets)
{
    if (capInsets.equals(Rect::ZERO))
    {
        insetLeft_ = insetTop_ = insetRight_ = insetBottom_ = 0.0f;
        return;
    }
    insetLeft_ = capInsets.origin.x;
    insetTop_ = capInsets.origin.y;
    insetRight_ = originalSize_.width - insetLeft_ - capInsets.size.width;
    insetBottom_ = originalSize_.height - insetTop_ - capInsets.size.height;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets)
{
    const Size contentSize = contentSize_;
    (void)updateWithSprite(scale9Image_, spriteRect_, spriteFrameRotated_, offset_, originalSize_, capInsets);
    setInsetsFrom(capInsets);
    setContentSize(contentSize);
}

void Scale9Sprite::updateCapInsetsFromInsets()
{
    Rect insets;
    if (insetLeft_ != 0.0f || insetTop_ != 0.0f || insetRight_ != 0.0f || insetBottom_ != 0.0f)
        insets = Rect(insetLeft_, insetTop_, originalSize_.width - insetLeft_ - insetRight_,
                      originalSize_.height - insetTop_ - insetBottom_);
    setCapInsets(insets);
}

void Scale9Sprite::setInsetLeft(float inset)
{
    insetLeft_ = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setInsetTop(float inset)
{
    insetTop_ = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setInsetRight(float inset)
{
    insetRight_ = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setInsetBottom(float inset)
{
    insetBottom_ = inset;
    updateCapInsetsFromInsets();
}

void Scale9Sprite::setPreferredSize(const Size& size)
{
    setContentSize(size);
    preferredSize_ = size;
}

void Scale9Sprite::setScale9Enabled(bool enabled)
{
    if (scale9Enabled_ == enabled)
        return;
    scale9Enabled_ = enabled;
    releaseSlices();
    transformUpdated_ = true;
    transformDirty_ = true;
    inverseDirty_ = true;
    if (enabled && scale9Image_)
        (void)updateWithSprite(scale9Image_, spriteRect_, spriteFrameRotated_, offset_, originalSize_, capInsets_);
    positionsAreDirty_ = true;
}

void Scale9Sprite::setState(State state)
{
    const char* shader = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP;
    switch (state)
    {
    case State::NORMAL:
        break;
    case State::GRAY:
        shader = GLProgram::SHADER_NAME_UI_GRAY_SCALE;
        break;
    default:
        log("Scale9Sprite: setState: unknown state %d; using NORMAL", static_cast<int>(state));
        state = State::NORMAL;
        break;
    }
    state_ = state;
    if (!scale9Image_)
        return;
    GLProgramState* programState = GLProgramState::getOrCreateWithGLProgramName(shader);
    if (!programState)
        return;
    scale9Image_->setGLProgramState(programState);
    if (scale9Enabled_)
    {
        for (Sprite* slice : slices_)
        {
            if (slice)
                slice->setGLProgramState(programState);
        }
    }
}

// ---- flips and scale

void Scale9Sprite::setFlippedX(bool flippedX)
{
    const float scale = getScaleX();
    flippedX_ = flippedX;
    setScaleX(scale);
}

void Scale9Sprite::setFlippedY(bool flippedY)
{
    const float scale = getScaleY();
    flippedY_ = flippedY;
    setScaleY(scale);
}

void Scale9Sprite::setScaleX(float scaleX)
{
    Node::setScaleX(flippedX_ ? -scaleX : scaleX);
}

float Scale9Sprite::getScaleX() const
{
    return flippedX_ ? -scaleX_ : scaleX_;
}

void Scale9Sprite::setScaleY(float scaleY)
{
    Node::setScaleY(flippedY_ ? -scaleY : scaleY);
}

float Scale9Sprite::getScaleY() const
{
    return flippedY_ ? -scaleY_ : scaleY_;
}

void Scale9Sprite::setScale(float scale)
{
    setScaleX(scale);
    setScaleY(scale);
    Node::setScaleZ(scale);
}

float Scale9Sprite::getScale() const
{
    return getScaleX();
}

void Scale9Sprite::setScaleXY(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

// ---- geometry

void Scale9Sprite::setAnchorPoint(const Vec2& anchorPoint)
{
    Node::setAnchorPoint(anchorPoint);
    if (!scale9Enabled_ && scale9Image_)
    {
        scale9Image_->setAnchorPoint(anchorPoint);
        positionsAreDirty_ = true;
    }
}

void Scale9Sprite::setContentSize(const Size& contentSize)
{
    Node::setContentSize(contentSize);
    positionsAreDirty_ = true;
}

void Scale9Sprite::updatePositions()
{
    if (scale9Enabled_)
    {
        Scale9Cuts cuts;
        cuts.topLeftSize = topLeftSize_;
        cuts.centreSize = centreSize_;
        cuts.bottomRightSize = bottomRightSize_;
        cuts.centreOffset = centreOffset_;
        const auto placements = computeScale9Placements(contentSize_, cuts);
        for (int cell = 0; cell < kCellCount; ++cell)
        {
            Sprite* slice = slices_[cell];
            if (!slice)
                continue;
            const Scale9Placement& p = placements[cell];
            slice->setAnchorPoint(p.anchor);
            slice->setPosition(p.position);
            slice->setScaleXY(p.scaleX, p.scaleY);
        }
    }
    if (scale9Image_)
    {
        const Vec2& anchor = scale9Image_->getAnchorPoint();
        scale9Image_->setPosition(Vec2(contentSize_.width * anchor.x, contentSize_.height * anchor.y));
    }
}

void Scale9Sprite::sortAllProtectedChildren()
{
    if (positionsAreDirty_)
    {
        updatePositions();
        positionsAreDirty_ = false;
    }
    if (reorderProtectedChildDirty_)
    {
        std::stable_sort(protectedChildren_.begin(), protectedChildren_.end(), nodeComparisonLess);
        reorderProtectedChildDirty_ = false;
    }
}

void Scale9Sprite::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_)
        return;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);

    sortAllChildren();
    sortAllProtectedChildren();

    ptrdiff_t i = 0;
    for (; i < children_.size(); ++i)
    {
        Node* child = children_.at(i);
        if (child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, modelViewTransform_, flags);
    }
    ptrdiff_t j = 0;
    if (scale9Enabled_)
    {
        for (; j < protectedChildren_.size(); ++j)
        {
            Node* slice = protectedChildren_.at(j);
            if (slice->getLocalZOrder() >= 0)
                break;
            slice->visit(renderer, modelViewTransform_, flags);
        }
    }
    else if (scale9Image_ && scale9Image_->getLocalZOrder() < 0)
    {
        scale9Image_->visit(renderer, modelViewTransform_, flags);
    }

    if (isVisibleToCurrentCamera())
        draw(renderer, modelViewTransform_, flags);

    if (scale9Enabled_)
    {
        for (; j < protectedChildren_.size(); ++j)
            protectedChildren_.at(j)->visit(renderer, modelViewTransform_, flags);
    }
    else if (scale9Image_ && scale9Image_->getLocalZOrder() >= 0)
    {
        scale9Image_->visit(renderer, modelViewTransform_, flags);
    }
    for (; i < children_.size(); ++i)
        children_.at(i)->visit(renderer, modelViewTransform_, flags);

    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

// ---- life cycle, colour and camera: the node's own handling, then the slices'

void Scale9Sprite::onEnter()
{
    Node::onEnter();
    for (Node* slice : protectedChildren_)
        slice->onEnter();
}

void Scale9Sprite::onEnterTransitionDidFinish()
{
    Node::onEnterTransitionDidFinish();
    for (Node* slice : protectedChildren_)
        slice->onEnterTransitionDidFinish();
}

void Scale9Sprite::onExit()
{
    Node::onExit();
    for (Node* slice : protectedChildren_)
        slice->onExit();
}

void Scale9Sprite::onExitTransitionDidStart()
{
    Node::onExitTransitionDidStart();
    for (Node* slice : protectedChildren_)
        slice->onExitTransitionDidStart();
}

void Scale9Sprite::cleanup()
{
    Node::cleanup();
    for (Node* slice : protectedChildren_)
        slice->cleanup();
}

void Scale9Sprite::updateDisplayedOpacity(uint8_t parentOpacity)
{
    Node::updateDisplayedOpacity(parentOpacity);
    if (scale9Image_)
        scale9Image_->updateDisplayedOpacity(displayedOpacity_);
    for (Node* slice : protectedChildren_)
        slice->updateDisplayedOpacity(displayedOpacity_);
}

void Scale9Sprite::updateDisplayedColor(const Color3B& parentColor)
{
    Node::updateDisplayedColor(parentColor);
    if (scale9Image_)
        scale9Image_->updateDisplayedColor(displayedColor_);
    for (Node* slice : protectedChildren_)
        slice->updateDisplayedColor(displayedColor_);
}

void Scale9Sprite::disableCascadeOpacity()
{
    Node::disableCascadeOpacity();
    for (Node* slice : protectedChildren_)
        slice->updateDisplayedOpacity(255);
}

void Scale9Sprite::disableCascadeColor()
{
    Node::disableCascadeColor();
    for (Node* slice : protectedChildren_)
        slice->updateDisplayedColor(Color3B::WHITE);
    if (scale9Image_)
        scale9Image_->updateDisplayedColor(Color3B::WHITE);
}

void Scale9Sprite::setCameraMask(unsigned short mask, bool applyToChildren)
{
    Node::setCameraMask(mask, applyToChildren);
    if (scale9Image_)
        scale9Image_->setCameraMask(mask, applyToChildren);
    for (Node* slice : protectedChildren_)
        slice->setCameraMask(mask, true);
}

} // namespace e2d::ui
