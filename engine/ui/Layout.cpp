// Clipping. Stencil layouts nest by giving each level one stencil bit: a level draws only where
// its bit and every lower bit are set. Past the context's stencil bits a level clips by scissor
// instead. Scissor layouts cut their rectangle to the scissor already in force and put that
// scissor back afterwards, so whatever follows a nested clipping layout stays clipped.

#include "ui/Layout.h"

#include "core/Director.h"
#include "core/Log.h"
#include "core/ObjectFactory.h"
#include "platform/GLView.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "scene/DrawNode.h"
#include "scene/LayerColor.h"
#include "scene/LayerGradient.h"
#include "ui/Scale9Sprite.h"

#include <algorithm>
#include <new>

namespace e2d::ui {

namespace {

// Takes the larger of the two minimum edges and the smaller of the two maximum edges. For (0, 0,
// 100, 100) and (50, 50, 100, 100) that gives (50, 50, 50, 50). Disjoint input would give a
// negative extent, so both extents are held at zero: a right edge of 10 against a left edge of 20
// becomes width 0, and such a scissor draws nothing.
Rect intersect(const Rect& a, const Rect& b)
{
    const float left = std::max(a.getMinX(), b.getMinX());
    const float bottom = std::max(a.getMinY(), b.getMinY());
    const float right = std::min(a.getMaxX(), b.getMaxX());
    const float top = std::min(a.getMaxY(), b.getMaxY());
    return Rect(left, bottom, std::max(0.0f, right - left), std::max(0.0f, top - bottom));
}

// The factory entry stores a plain function pointer, and pointers to functions with different
// return types do not convert. This wrapper gives Layout::create() the Ref* return type.
Ref* createLayoutInstance()
{
    return Layout::create();
}

} // namespace

// Index of the stencil level now being drawn, shared by the layouts of the whole program. It is -1
// outside stencil clipping, goes up in onBeforeVisitStencil and down in onAfterVisitStencil, so
// the two must run in pairs.
int Layout::stencilLayer_ = -1;
// Number of stencil bits in the GL context, or -1 until the first stencil layout turns clipping on
// and reads it.
int Layout::stencilBits_ = -1;

namespace {

// Registered before main so layout files can create the class by name.
const ObjectFactory::TypeEntry kLayoutType("Layout", &createLayoutInstance);

} // namespace

// Named by the link of every program (an undefined-symbol option on e2d), so a static link keeps
// this object file and its registration even where nothing else refers to it.
extern "C" {
// A const object at namespace scope has internal linkage in C++. This earlier extern declaration
// is what makes the definition below visible to the linker.
extern const int e2dUiLayoutTypeAnchor;
const int e2dUiLayoutTypeAnchor = 1;
}

// The allocation does not throw, so it may yield null. The && then skips init() and passes false
// on with the null pointer.
Layout* Layout::create()
{
    auto* layout = new (std::nothrow) Layout();
    return autoreleaseIfInitialized(layout, layout && layout->init());
}

Layout::~Layout()
{
    // Balances the retain in setClippingEnabled for a layout destroyed while its stencil clipping
    // is still on.
    safeReleaseNull(clippingStencil_);
}

std::string Layout::getDescription() const
{
    return "Layout";
}

// Sets the starting state and fails if the widget base fails, in which case create() does not hand
// out a usable layout.
bool Layout::init()
{
    if (!Widget::init())
        return false;
    ignoreContentAdaptWithSize(false);
    setContentSize(Size::ZERO);
    setAnchorPoint(Vec2::ZERO);
    // Starting choice for the search among the children. findProperSearchingFunctor replaces it
    // during a focus pass once it has both a focused widget and a child widget to compare.
    onPassFocusToChild = [this](FocusDirection direction, Widget* base) {
        return findNearestChildWidgetIndex(direction, base);
    };
    return true;
}

// ---- children

void Layout::addChild(Node* child)
{
    // A null child is dropped here, because reading its z order and tag would dereference it.
    if (child)
        addChildWithTag(child, child->getLocalZOrder(), child->getTag());
}

void Layout::addChildAtZOrder(Node* child, int localZOrder)
{
    if (child)
        addChildWithTag(child, localZOrder, child->getTag());
}

// The missing layout parameter is supplied before the child is attached. Children that are not
// widgets are added without one. Marking the layout dirty puts the arranging off until the next
// visit, so adding ten children in one frame costs one pass of doLayout.
void Layout::addChildWithTag(Node* child, int localZOrder, int tag)
{
    if (auto* widget = dynamic_cast<Widget*>(child))
        supplyTheLayoutParameterLackToChild(widget);
    Widget::addChildWithTag(child, localZOrder, tag);
    doLayoutDirty_ = true;
}

void Layout::addChildWithName(Node* child, int localZOrder, const std::string& name)
{
    if (auto* widget = dynamic_cast<Widget*>(child))
        supplyTheLayoutParameterLackToChild(widget);
    Widget::addChildWithName(child, localZOrder, name);
    doLayoutDirty_ = true;
}

void Layout::removeChild(Node* child, bool cleanup)
{
    Widget::removeChild(child, cleanup);
    doLayoutDirty_ = true;
}

void Layout::removeAllChildren()
{
    Widget::removeAllChildren();
    doLayoutDirty_ = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup)
{
    Widget::removeAllChildrenWithCleanup(cleanup);
    doLayoutDirty_ = true;
}

// Gives the child a default parameter of the kind the current layout type works with, unless it
// already has one. An existing parameter of that kind is kept, so margins set by the caller
// survive. Absolute layouts need none.
void Layout::supplyTheLayoutParameterLackToChild(Widget* child)
{
    switch (layoutType_)
    {
    case Type::ABSOLUTE: break;
    case Type::HORIZONTAL:
    case Type::VERTICAL:
        if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameterOfType(LayoutParameter::Type::LINEAR)))
            child->setLayoutParameter(LinearLayoutParameter::create());
        break;
    case Type::RELATIVE:
        if (!dynamic_cast<RelativeLayoutParameter*>(
                child->getLayoutParameterOfType(LayoutParameter::Type::RELATIVE)))
            child->setLayoutParameter(RelativeLayoutParameter::create());
        break;
    }
}

// ---- life cycle

void Layout::onEnter()
{
    // The stencil node is not in a child list, so the base call does not reach it and the enter
    // event has to be passed on by hand. onExit does the same, and setClippingEnabled covers a
    // change made while the layout is running.
    Widget::onEnter();
    if (clippingStencil_)
        clippingStencil_->onEnter();
    doLayoutDirty_ = true;
}

void Layout::onExit()
{
    Widget::onExit();
    if (clippingStencil_)
        clippingStencil_->onExit();
}

// Brings what was built from the old size up to date: the stencil shape, the background nodes and,
// through the dirty flag, the positions of the children.
void Layout::onSizeChanged()
{
    Widget::onSizeChanged();
    setStencilClippingSize();
    doLayoutDirty_ = true;
    const Size& size = getContentSize();
    if (backGroundImage_)
    {
        backGroundImage_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
        // With slicing on, the image stretches to the layout. With it off, the image keeps its own
        // size and is just centred again.
        if (backGroundScale9Enabled_)
            backGroundImage_->setPreferredSize(size);
    }
    if (colorRender_)
        colorRender_->setContentSize(size);
    if (gradientRender_)
        gradientRender_->setContentSize(size);
}

// ---- layout

void Layout::setLayoutType(Type type)
{
    layoutType_ = type;
    // Children added under the earlier type may lack the parameter the new type needs, so each
    // widget child is checked again.
    for (Node* child : getChildren())
    {
        if (auto* widget = dynamic_cast<Widget*>(child))
            supplyTheLayoutParameterLackToChild(widget);
    }
    doLayoutDirty_ = true;
}

// Arranges the children at once instead of at the next visit, for callers that need the final
// positions straight away.
void Layout::forceDoLayout()
{
    doLayoutDirty_ = true;
    doLayout();
}

// Picks the arranging strategy for the layout type. Null means absolute positioning, where the
// children stay where the caller put them.
LayoutManager* Layout::createLayoutManager()
{
    switch (layoutType_)
    {
    case Type::VERTICAL: return LinearVerticalLayoutManager::create();
    case Type::HORIZONTAL: return LinearHorizontalLayoutManager::create();
    case Type::RELATIVE: return RelativeLayoutManager::create();
    case Type::ABSOLUTE: break;
    }
    return nullptr;
}

// Runs from visit and does its work just when something was marked dirty. Children are sorted
// first so that the manager sees them in z order.
void Layout::doLayout()
{
    if (!doLayoutDirty_)
        return;
    sortAllChildren();
    if (LayoutManager* manager = createLayoutManager())
        manager->doLayout(this);
    // Cleared after the manager has run, so a dirty mark made while it places the children does
    // not cause another pass in the next frame.
    doLayoutDirty_ = false;
}

// ---- background

void Layout::addBackGroundImage()
{
    backGroundImage_ = Scale9Sprite::create();
    backGroundImage_->setScale9Enabled(false);
    // Z order -1 puts the image above the colour node, which uses -2, and still below the children
    // whose z order is zero or more.
    addProtectedChildWithTag(backGroundImage_, -1, -1);
    const Size& size = getContentSize();
    backGroundImage_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
}

void Layout::removeBackGroundImage()
{
    if (!backGroundImage_)
        return;
    // The destructor does not release this pointer, so it must be cleared as soon as the node is
    // removed. Other methods take a non-null pointer to mean that the image exists.
    removeProtectedChild(backGroundImage_, true);
    backGroundImage_ = nullptr;
    backGroundImageFileName_.clear();
    backGroundImageTextureSize_ = Size::ZERO;
}

// Can be called before an image is set. It then creates the sprite and loads the stored file name,
// and with an empty name the sprite simply stays without a picture. The stored cap insets are
// applied last, because they reach the sprite only while slicing is on.
void Layout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (backGroundScale9Enabled_ == enabled)
        return;
    backGroundScale9Enabled_ = enabled;
    if (!backGroundImage_)
    {
        addBackGroundImage();
        setBackGroundImage(backGroundImageFileName_, bgImageTexType_);
    }
    backGroundImage_->setScale9Enabled(backGroundScale9Enabled_);
    setBackGroundImageCapInsets(backGroundImageCapInsets_);
}

// Loads the image from a file or from a sprite frame, creating the sprite at first use. An empty
// name leaves the present image as it is. The name and type are stored even if loading fails, and
// copySpecialProperties passes them on to clones.
void Layout::setBackGroundImage(const std::string& fileName, TextureResType type)
{
    if (fileName.empty())
        return;
    if (!backGroundImage_)
        addBackGroundImage();
    backGroundImage_->setScale9Enabled(backGroundScale9Enabled_);
    backGroundImageFileName_ = fileName;
    bgImageTexType_ = type;
    const bool loaded = type == TextureResType::LOCAL ? backGroundImage_->initWithFile(fileName)
                                                      : backGroundImage_->initWithSpriteFrameName(fileName);
    if (!loaded)
        e2d::log("Layout: background image [%s] could not be loaded", fileName.c_str());
    // A re-init resets the slicing; apply the layout's flag again.
    backGroundImage_->setScale9Enabled(backGroundScale9Enabled_);
    if (backGroundScale9Enabled_)
        backGroundImage_->setPreferredSize(getContentSize());
    backGroundImageTextureSize_ = backGroundImage_->getContentSize();
    // Position, colour and opacity are set again after the load from the layout's own values, so a
    // new image looks and sits like the one before it.
    const Size& size = getContentSize();
    backGroundImage_->setPosition(Vec2(size.width / 2.0f, size.height / 2.0f));
    backGroundImage_->setColor(backGroundImageColor_);
    backGroundImage_->setOpacity(backGroundImageOpacity_);
}

// The insets are stored in either mode and reach the sprite just when slicing is on. Turning
// slicing on later applies the stored value.
void Layout::setBackGroundImageCapInsets(const Rect& capInsets)
{
    backGroundImageCapInsets_ = capInsets;
    if (backGroundScale9Enabled_ && backGroundImage_)
        backGroundImage_->setCapInsets(capInsets);
}

// Switches in two steps: the first switch removes the node of the old type, the second builds the
// node of the new one from the stored colours, opacity and vector. Colours set while the type was
// NONE therefore show up as soon as a type is chosen.
void Layout::setBackGroundColorType(BackGroundColorType type)
{
    if (colorType_ == type)
        return;
    switch (colorType_)
    {
    // No colour node is expected under NONE. Clearing both pointers here makes sure that none is
    // left behind when the new node is built.
    case BackGroundColorType::NONE:
        if (colorRender_)
        {
            removeProtectedChild(colorRender_, true);
            colorRender_ = nullptr;
        }
        if (gradientRender_)
        {
            removeProtectedChild(gradientRender_, true);
            gradientRender_ = nullptr;
        }
        break;
    case BackGroundColorType::SOLID:
        if (colorRender_)
        {
            removeProtectedChild(colorRender_, true);
            colorRender_ = nullptr;
        }
        break;
    case BackGroundColorType::GRADIENT:
        if (gradientRender_)
        {
            removeProtectedChild(gradientRender_, true);
            gradientRender_ = nullptr;
        }
        break;
    }
    colorType_ = type;
    switch (colorType_)
    {
    case BackGroundColorType::NONE: break;
    case BackGroundColorType::SOLID:
        colorRender_ = LayerColor::create();
        colorRender_->setContentSize(getContentSize());
        colorRender_->setOpacity(colorOpacity_);
        colorRender_->setColor(color_);
        // Z order -2 places the colour behind the background image at -1.
        addProtectedChildWithTag(colorRender_, -2, -1);
        break;
    case BackGroundColorType::GRADIENT:
        gradientRender_ = LayerGradient::create();
        gradientRender_->setContentSize(getContentSize());
        gradientRender_->setOpacity(colorOpacity_);
        gradientRender_->setStartColor(startColor_);
        gradientRender_->setEndColor(endColor_);
        gradientRender_->setVector(alongVector_);
        addProtectedChildWithTag(gradientRender_, -2, -1);
        break;
    }
}

// Sets the solid colour. The two-colour overload below keeps its own pair of values, so going from
// SOLID to GRADIENT and back loses neither.
void Layout::setBackGroundColor(const Color3B& color)
{
    color_ = color;
    if (colorRender_)
        colorRender_->setColor(color);
}

void Layout::setBackGroundColor(const Color3B& startColor, const Color3B& endColor)
{
    startColor_ = startColor;
    endColor_ = endColor;
    if (gradientRender_)
    {
        gradientRender_->setStartColor(startColor);
        gradientRender_->setEndColor(endColor);
    }
}

// One opacity value serves both the solid and the gradient node. It is stored even under NONE and
// used when a node is created.
void Layout::setBackGroundColorOpacity(uint8_t opacity)
{
    colorOpacity_ = opacity;
    switch (colorType_)
    {
    case BackGroundColorType::NONE: break;
    case BackGroundColorType::SOLID:
        if (colorRender_)
            colorRender_->setOpacity(opacity);
        break;
    case BackGroundColorType::GRADIENT:
        if (gradientRender_)
            gradientRender_->setOpacity(opacity);
        break;
    }
}

void Layout::setBackGroundColorVector(const Vec2& vector)
{
    alongVector_ = vector;
    if (gradientRender_)
        gradientRender_->setVector(vector);
}

// ---- clipping

void Layout::setClippingEnabled(bool enabled)
{
    if (enabled == clippingEnabled_)
        return;
    clippingEnabled_ = enabled;
    if (clippingType_ != ClippingType::STENCIL)
        return;
    if (enabled)
    {
        // Queried once, at the first use of stencil clipping, and then shared by later layouts.
        // The query needs a current GL context.
        if (stencilBits_ < 0)
        {
            int bits = 0;
            gl::GetIntegerv(GL_STENCIL_BITS, &bits);
            stencilBits_ = bits;
        }
        clippingStencil_ = DrawNode::create();
        // A node created while the layout is already on stage has missed the layout's onEnter, so
        // it gets the call here. The branch below sends the matching onExit before the release.
        if (running_)
            clippingStencil_->onEnter();
        // The node is not added to a child list, so this reference is what keeps it alive. It is
        // given back when clipping is turned off or the layout is destroyed.
        clippingStencil_->retain();
        setStencilClippingSize();
    }
    else
    {
        if (running_ && clippingStencil_)
            clippingStencil_->onExit();
        safeReleaseNull(clippingStencil_);
    }
}

// Turns clipping off under the old type and on again under the new one. Assigning the type
// directly would leave a stencil node behind, or leave stencil clipping without one.
void Layout::setClippingType(ClippingType type)
{
    if (type == clippingType_)
        return;
    const bool enabled = clippingEnabled_;
    setClippingEnabled(false);
    clippingType_ = type;
    setClippingEnabled(enabled);
}

// Redraws the stencil shape as a rectangle of the layout's content size, in local coordinates. It
// does nothing unless stencil clipping is on. The colour does not matter, since this shape just
// marks stencil bits.
void Layout::setStencilClippingSize()
{
    if (!clippingEnabled_ || clippingType_ != ClippingType::STENCIL || !clippingStencil_)
        return;
    const Size& size = getContentSize();
    const Vec2 rect[4] = {Vec2(0, 0), Vec2(size.width, 0), Vec2(size.width, size.height), Vec2(0, size.height)};
    clippingStencil_->clear();
    clippingStencil_->drawPolygon(rect, 4, Color4F(0.0f, 1.0f, 0.0f, 1.0f), 0.0f, Color4F(0.0f, 1.0f, 0.0f, 1.0f));
}

// Recomputed at each use rather than cached, so a layout that moves (in a scroll view, in an
// action) clips where it stands now.
Rect Layout::getClippingRect()
{
    // The world point of (0, 0) is already the lower-left corner whatever the anchor.
    const Vec2 origin = convertToWorldSpace(Vec2::ZERO);
    // The a and d members of the transform are the horizontal and vertical scale of a layout that
    // is not rotated. They turn the content size into a world size.
    const AffineTransform t = getNodeToWorldAffineTransform();
    float width = getContentSize().width * t.a;
    float height = getContentSize().height * t.d;
    Rect rect(origin.x, origin.y, width, height);
    // A mirrored layout has a negative scale, and its origin is then the right or top edge. With
    // origin x 300 and width -100 the rectangle becomes x 200, width 100.
    if (width < 0.0f)
        rect = Rect(origin.x + width, rect.origin.y, -width, rect.size.height);
    if (height < 0.0f)
        rect = Rect(rect.origin.x, origin.y + height, rect.size.width, -height);

    // Looks for the nearest clipping layout above this one and stops at the first parent that is
    // not a Layout. Clipping set further out still counts when it is a scissor in force, because
    // beginScissor cuts to that as well.
    clippingParent_ = nullptr;
    for (Node* parent = parent_; parent; parent = parent->getParent())
    {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (!layout)
            break;
        if (layout->isClippingEnabled())
        {
            clippingParent_ = layout;
            break;
        }
    }
    // The parent's rectangle is itself cut to its own clipping parent, so the recursion takes in
    // the whole chain of clipping layouts found this way.
    if (clippingParent_)
        rect = intersect(rect, clippingParent_->getClippingRect());
    return rect;
}

// Arranges the children if needed, then picks the drawing path: plain, stencil or scissor. A
// hidden layout returns before doing anything, so its dirty flag stays set until it is shown.
void Layout::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    if (!visible_)
        return;
    adaptRenderers();
    doLayout();
    if (!clippingEnabled_)
    {
        Widget::visit(renderer, parentTransform, parentFlags);
        return;
    }
    if (clippingType_ == ClippingType::STENCIL && clippingStencil_)
        stencilClippingVisit(renderer, parentTransform, parentFlags);
    else
        scissorClippingVisit(renderer, parentTransform, parentFlags);
}

// Queues the drawing between callbacks that change GL state: prepare the stencil, draw the shape,
// switch to testing, draw the content, restore. The callbacks share this layout's saved state
// fields and capture this, so the order must hold and the layout must outlive their execution.
void Layout::stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    // Returns before the first command is queued. Leaving later would unbalance the callbacks, the
    // render group and the matrix stack.
    if (!isVisibleToCurrentCamera())
        return;
    const uint32_t flags = updateFromParentFlags(parentTransform, parentFlags);
    director_->pushMatrix(Director::MatrixStackType::MODELVIEW);
    director_->loadMatrix(Director::MatrixStackType::MODELVIEW, modelViewTransform_);

    // The commands up to popGroup go into a queue of their own. This keeps drawing from outside
    // the layout from being sorted in between the stencil callbacks.
    groupCommand_.init(globalZOrder_);
    renderer->addCommand(&groupCommand_);
    renderer->pushGroup(groupCommand_.getRenderQueueId());

    beforeVisitCmdStencil_.init(globalZOrder_);
    beforeVisitCmdStencil_.func = [this] { onBeforeVisitStencil(); };
    renderer->addCommand(&beforeVisitCmdStencil_);

    clippingStencil_->visit(renderer, modelViewTransform_, flags);

    afterDrawStencilCmd_.init(globalZOrder_);
    afterDrawStencilCmd_.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(&afterDrawStencilCmd_);

    // doLayout sorts the children just when the layout is dirty, so the order is made sure of
    // here. The loops below stop at the first z order that is not negative and rely on ascending
    // order.
    sortAllChildren();
    sortAllProtectedChildren();
    // Drawing order is: children below zero, protected children below zero, the layout itself,
    // remaining protected children, remaining children. With a child at -5, the colour at -2, the
    // image at -1 and a child at 0, the child at -5 lies behind the background and the child at 0
    // in front of it.
    ptrdiff_t i = 0;
    for (; i < children_.size(); ++i)
    {
        Node* child = children_.at(i);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, modelViewTransform_, flags);
    }
    ptrdiff_t j = 0;
    for (; j < protectedChildren_.size(); ++j)
    {
        Node* child = protectedChildren_.at(j);
        if (!child || child->getLocalZOrder() >= 0)
            break;
        child->visit(renderer, modelViewTransform_, flags);
    }
    draw(renderer, modelViewTransform_, flags);
    for (; j < protectedChildren_.size(); ++j)
        protectedChildren_.at(j)->visit(renderer, modelViewTransform_, flags);
    for (; i < children_.size(); ++i)
        children_.at(i)->visit(renderer, modelViewTransform_, flags);

    afterVisitCmdStencil_.init(globalZOrder_);
    afterVisitCmdStencil_.func = [this] { onAfterVisitStencil(); };
    renderer->addCommand(&afterVisitCmdStencil_);

    renderer->popGroup();
    director_->popMatrix(Director::MatrixStackType::MODELVIEW);
}

// Claims the next stencil level, saves the GL state, clears the level's bit and leaves the state
// ready for the shape to be drawn into that bit. The saved values live in this layout, so nested
// layouts do not overwrite each other's.
void Layout::onBeforeVisitStencil()
{
    ++stencilLayer_;
    // Levels count from 0, so with 8 stencil bits levels 0 to 7 get a bit and level 8 overflows. A
    // count that is still -1 is treated as 0.
    stencilOverflow_ = stencilLayer_ >= std::max(stencilBits_, 0);
    if (stencilOverflow_)
    {
        static bool logged = false;
        if (!logged)
        {
            logged = true;
            e2d::log("Layout: stencil clipping nested deeper than the %d stencil bits; clipping by scissor",
                     std::max(stencilBits_, 0));
        }
        // The stencil shape must not reach the colour buffer; this level clips by scissor.
        gl::ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Returning right after this leaves the stencil state of the enclosing level untouched, so
        // its test goes on applying to the content drawn here.
        beginScissor();
        return;
    }

    // The level's own bit, and below it the same bit together with the lower ones. For level 2 the
    // mask is 4 and mask_layer_le_ is 4 | 3 = 7.
    const unsigned mask = 1u << stencilLayer_;
    mask_layer_le_ = mask | (mask - 1u);

    GLboolean enabled = GL_FALSE;
    enabled = gl::IsEnabled(GL_STENCIL_TEST);
    currentStencilEnabled_ = enabled != GL_FALSE;
    GLint value = 0;
    gl::GetIntegerv(GL_STENCIL_WRITEMASK, &value);
    currentStencilWriteMask_ = static_cast<unsigned>(value);
    gl::GetIntegerv(GL_STENCIL_FUNC, &value);
    currentStencilFunc_ = static_cast<unsigned>(value);
    gl::GetIntegerv(GL_STENCIL_REF, &value);
    currentStencilRef_ = value;
    gl::GetIntegerv(GL_STENCIL_VALUE_MASK, &value);
    currentStencilValueMask_ = static_cast<unsigned>(value);
    gl::GetIntegerv(GL_STENCIL_FAIL, &value);
    currentStencilFail_ = static_cast<unsigned>(value);
    gl::GetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &value);
    currentStencilPassDepthFail_ = static_cast<unsigned>(value);
    gl::GetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    currentStencilPassDepthPass_ = static_cast<unsigned>(value);

    gl::Enable(GL_STENCIL_TEST);
    // Limits stencil writes to this level's bit, so neither the clear nor the shape can damage the
    // bits of the enclosing levels.
    gl::StencilMask(mask);
    GLboolean depthMask = GL_TRUE;
    gl::GetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    currentDepthWriteMask_ = depthMask != GL_FALSE;
    // Depth writes are off while the bit is cleared and the shape is drawn, so neither leaves
    // depth values that would hide the content. onAfterDrawStencil puts the saved setting back.
    gl::DepthMask(GL_FALSE);

    // Clear this layer's bit over the whole screen.
    gl::StencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // GL_NEVER makes the stencil test fail for each fragment, so the first operation applies and
    // zeroes the bit, while nothing reaches the colour buffer.
    gl::StencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    director_->pushMatrix(Director::MatrixStackType::PROJECTION);
    // With identity for both projection and model view, the corner values of the quad from -1 to 1
    // are clip coordinates and cover the whole viewport.
    director_->loadIdentityMatrix(Director::MatrixStackType::PROJECTION);
    if (GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_U_COLOR))
    {
        program->use();
        program->setBuiltinUniforms(Mat4::IDENTITY);
        program->setUniform4f(program->getUniformLocation("u_color"), 1.0f, 1.0f, 1.0f, 1.0f);
        static const GLfloat kQuad[] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};
        GLStateCache::enableVertexAttribs(1u << GLProgram::VERTEX_ATTRIB_POSITION);
        // The vertex data is a plain array in memory. With a buffer still bound, GL would read the
        // pointer as an offset into that buffer.
        gl::BindBuffer(GL_ARRAY_BUFFER, 0);
        gl::VertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, 0, kQuad);
        gl::DrawArrays(GL_TRIANGLE_FAN, 0, 4);
        director_->getRenderer()->addDrawnBatches(1);
        director_->getRenderer()->addDrawnVertices(4);
    }
    director_->popMatrix(Director::MatrixStackType::PROJECTION);

    // The stencil shape that follows sets the bit without touching colour.
    gl::StencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // The test still fails everywhere, but now a failing fragment writes the reference value.
    // Under the write mask that sets this level's bit where the shape lies.
    gl::StencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

// Switches from drawing the shape to testing against it. In the overflow case just the colour
// writes have to come back, as the scissor is already in place.
void Layout::onAfterDrawStencil()
{
    if (stencilOverflow_)
    {
        gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return;
    }
    gl::DepthMask(currentDepthWriteMask_ ? GL_TRUE : GL_FALSE);
    // At level 2 a pixel passes when its low three bits are all set, that is (value & 7) == 7.
    // This is how a nested shape is cut to the shapes around it, though it was itself drawn
    // without regard to them.
    gl::StencilFunc(GL_EQUAL, static_cast<GLint>(mask_layer_le_), mask_layer_le_);
    // The content must leave the bits unchanged, or later siblings would be clipped by what was
    // drawn before them.
    gl::StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Undoes onBeforeVisitStencil. Putting back the saved function, operations and write mask lets the
// enclosing level go on testing its own bits for the siblings that follow.
void Layout::onAfterVisitStencil()
{
    if (stencilOverflow_)
    {
        // stencilOverflow_ still holds the decision made at the start of this visit, so it is read
        // first and reset only after the scissor has been ended.
        endScissor();
        stencilOverflow_ = false;
        --stencilLayer_;
        return;
    }
    gl::StencilFunc(currentStencilFunc_, currentStencilRef_, currentStencilValueMask_);
    gl::StencilOp(currentStencilFail_, currentStencilPassDepthFail_, currentStencilPassDepthPass_);
    gl::StencilMask(currentStencilWriteMask_);
    if (!currentStencilEnabled_)
        gl::Disable(GL_STENCIL_TEST);
    --stencilLayer_;
}

// Queues the scissor callbacks before and after the normal drawing of the node. The clipping
// rectangle is worked out when the first callback runs, not here.
void Layout::scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags)
{
    beforeVisitCmdScissor_.init(globalZOrder_);
    beforeVisitCmdScissor_.func = [this] { onBeforeVisitScissor(); };
    renderer->addCommand(&beforeVisitCmdScissor_);

    ProtectedNode::visit(renderer, parentTransform, parentFlags);

    afterVisitCmdScissor_.init(globalZOrder_);
    afterVisitCmdScissor_.func = [this] { onAfterVisitScissor(); };
    renderer->addCommand(&afterVisitCmdScissor_);
}

void Layout::onBeforeVisitScissor()
{
    beginScissor();
}

void Layout::onAfterVisitScissor()
{
    endScissor();
}

// Sets the scissor to this layout's rectangle and remembers what was in force before. There is one
// saved state per layout, so a second call on the same layout must wait for endScissor.
void Layout::beginScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    Rect rect = getClippingRect();
    savedScissorEnabled_ = gl::IsEnabled(GL_SCISSOR_TEST) != GL_FALSE;
    // The saved rectangle holds good only while the scissor test was on. Without it there is
    // nothing to cut to, and endScissor will simply turn the test off.
    if (savedScissorEnabled_ && view)
    {
        savedScissorRect_ = view->getScissorRect();
        rect = intersect(rect, savedScissorRect_);
    }
    gl::Enable(GL_SCISSOR_TEST);
    if (view)
        view->setScissorInPoints(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
}

void Layout::endScissor()
{
    GLView* view = Director::getInstance()->getOpenGLView();
    if (savedScissorEnabled_)
    {
        if (view)
            view->setScissorInPoints(savedScissorRect_.origin.x, savedScissorRect_.origin.y,
                                     savedScissorRect_.size.width, savedScissorRect_.size.height);
    }
    else
    {
        gl::Disable(GL_SCISSOR_TEST);
    }
}

// ---- cloning

Widget* Layout::createCloneInstance()
{
    return Layout::create();
}

void Layout::copyClonedWidgetChildren(Widget* model)
{
    Widget::copyClonedWidgetChildren(model);
}

// Copies through the setters, so that background nodes and the stencil node are built for the
// clone and not shared with the source. A source that is not a Layout is ignored.
void Layout::copySpecialProperties(Widget* widget)
{
    auto* layout = dynamic_cast<Layout*>(widget);
    if (!layout)
        return;
    setBackGroundImageScale9Enabled(layout->backGroundScale9Enabled_);
    setBackGroundImage(layout->backGroundImageFileName_, layout->bgImageTexType_);
    setBackGroundImageCapInsets(layout->backGroundImageCapInsets_);
    // The type comes first and may build its node with the clone's present values. The setters
    // that follow store the copied values and pass them to that node.
    setBackGroundColorType(layout->colorType_);
    setBackGroundColor(layout->color_);
    setBackGroundColor(layout->startColor_, layout->endColor_);
    setBackGroundColorOpacity(layout->colorOpacity_);
    setBackGroundColorVector(layout->alongVector_);
    setLayoutType(layout->layoutType_);
    setClippingEnabled(layout->clippingEnabled_);
    // If clipping was just turned on under the clone's old type, this call turns it off, changes
    // the type and turns it on again. The clone ends with the source's type and flag.
    setClippingType(layout->clippingType_);
    loopFocus_ = layout->loopFocus_;
    passFocusToChild_ = layout->passFocusToChild_;
    isInterceptTouch_ = layout->isInterceptTouch_;
}

// ---- focus
//
// Every search walks a finite tree in one direction (up through parents, or forwards through one
// child list), and a layout asked again with itself as the current widget never asks back down,
// so every call ends.

Vec2 Layout::getWorldCenterPoint(Widget* widget) const
{
    auto* layout = dynamic_cast<Layout*>(widget);
    const Size size = layout ? layout->getLayoutAccumulatedSize() : widget->getContentSize();
    return widget->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f));
}

// Estimates the size that the content takes up by adding up the children, with nested layouts
// measured recursively. Each plain widget adds its size and half of its margins: left 10 and right
// 10 add 10 to the width.
Size Layout::getLayoutAccumulatedSize() const
{
    Size size;
    int widgetCount = 0;
    for (Node* child : getChildrenConst())
    {
        if (auto* layout = dynamic_cast<Layout*>(child))
        {
            size = size + layout->getLayoutAccumulatedSize();
        }
        else if (auto* widget = dynamic_cast<Widget*>(child))
        {
            ++widgetCount;
            const LayoutParameter* parameter = widget->getLayoutParameter();
            Size widgetSize = widget->getContentSize();
            if (parameter)
            {
                const Margin& m = parameter->getMargin();
                widgetSize = widgetSize + Size(m.left + m.right, m.top + m.bottom) * 0.5f;
            }
            size = size + widgetSize;
        }
    }
    // The sum grew in both directions, but a row grows just in width, so the height is brought
    // back to the average. Three widgets of 100 by 40 sum to 300 by 120; 120 / 3 * 2 = 80 comes
    // off, which leaves 300 by 40. A column does the same with its width.
    if (widgetCount > 0)
    {
        const float count = static_cast<float>(widgetCount);
        if (layoutType_ == Type::HORIZONTAL)
            size.height -= size.height / count * (count - 1.0f);
        if (layoutType_ == Type::VERTICAL)
            size.width -= size.width / count * (count - 1.0f);
    }
    return size;
}

// Smallest distance from the centre of baseWidget to a focusable widget below this layout. Child
// layouts are searched whether or not they take focus themselves. The -1 means that nothing has
// been found yet and stays inside the function, so callers get zero or more.
float Layout::calculateNearestDistance(Widget* baseWidget)
{
    float best = -1.0f;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : getChildren())
    {
        float distance;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = layout->calculateNearestDistance(baseWidget);
        else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled())
            distance = base.distance(getWorldCenterPoint(widget));
        else
            continue;
        if (best < 0.0f || distance < best)
            best = distance;
    }
    return best < 0.0f ? 0.0f : best;
}

// Counterpart of calculateNearestDistance that keeps the largest distance. Starting from -1 lets a
// distance of 0 count as a find.
float Layout::calculateFarthestDistance(Widget* baseWidget)
{
    float best = -1.0f;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    for (Node* child : getChildren())
    {
        float distance;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = layout->calculateFarthestDistance(baseWidget);
        else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled())
            distance = base.distance(getWorldCenterPoint(widget));
        else
            continue;
        if (distance > best)
            best = distance;
    }
    return best < 0.0f ? 0.0f : best;
}

// The index counts every child, including nodes that are not widgets, because callers use it as a
// position in the child list. It is 0 when no child takes focus, so callers have to check the
// child they get.
int Layout::findFirstFocusEnabledWidgetIndex()
{
    int index = 0;
    for (Node* child : getChildren())
    {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled())
            return index;
        ++index;
    }
    return 0;
}

// Index of the child closest to baseWidget. The direction is just checked for range here;
// findProperSearchingFunctor has already used it to choose between nearest and farthest. Without a
// base to measure from, the first focusable child is taken.
int Layout::findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget)
{
    if (!baseWidget || baseWidget == this)
        return findFirstFocusEnabledWidgetIndex();
    if (static_cast<int>(direction) > 3)
        return 0;
    int found = 0;
    long best = -1;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    int index = 0;
    for (Node* child : getChildren())
    {
        long distance = -1;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = static_cast<long>(layout->calculateNearestDistance(baseWidget));
        else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled())
            distance = static_cast<long>(base.distance(getWorldCenterPoint(widget)));
        // Distances are cut to whole numbers, so 10.2 and 10.9 are equal. The strict comparison
        // then keeps the earlier child.
        if (distance >= 0 && (best < 0 || distance < best))
        {
            best = distance;
            found = index;
        }
        ++index;
    }
    return found;
}

// Same search as findNearestChildWidgetIndex, but the largest distance wins. Ties again go to the
// earlier child.
int Layout::findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget)
{
    if (!baseWidget || baseWidget == this)
        return findFirstFocusEnabledWidgetIndex();
    if (static_cast<int>(direction) > 3)
        return 0;
    int found = 0;
    long best = -1;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    int index = 0;
    for (Node* child : getChildren())
    {
        long distance = -1;
        if (auto* layout = dynamic_cast<Layout*>(child))
            distance = static_cast<long>(layout->calculateFarthestDistance(baseWidget));
        else if (auto* widget = dynamic_cast<Widget*>(child); widget && widget->isFocusEnabled())
            distance = static_cast<long>(base.distance(getWorldCenterPoint(widget)));
        if (distance > best)
        {
            best = distance;
            found = index;
        }
        ++index;
    }
    return found;
}

// Goes depth first through the child layouts and returns the first widget that is not a layout,
// whether or not it takes focus. It serves as the point of reference for
// findProperSearchingFunctor.
Widget* Layout::findFirstNonLayoutWidget()
{
    for (Node* child : getChildren())
    {
        if (auto* layout = dynamic_cast<Layout*>(child))
        {
            if (Widget* found = layout->findFirstNonLayoutWidget())
                return found;
        }
        else if (auto* widget = dynamic_cast<Widget*>(child))
        {
            return widget;
        }
    }
    return nullptr;
}

// Chooses how focus enters this layout by comparing the focused widget with the first widget
// inside. Moving right from x 50 to a first widget at x 200 picks the nearest child; moving left
// with the same positions picks the farthest. If there is nothing to compare, the earlier choice
// stays.
void Layout::findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget)
{
    if (!baseWidget)
        return;
    Widget* first = findFirstNonLayoutWidget();
    if (!first)
        return;
    const Vec2 base = getWorldCenterPoint(baseWidget);
    const Vec2 target = getWorldCenterPoint(first);
    bool nearest = true;
    switch (direction)
    {
    case FocusDirection::LEFT: nearest = base.x > target.x; break;
    case FocusDirection::RIGHT: nearest = !(base.x > target.x); break;
    case FocusDirection::UP: nearest = base.y < target.y; break;
    case FocusDirection::DOWN: nearest = base.y > target.y; break;
    }
    if (nearest)
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findNearestChildWidgetIndex(d, w); };
    else
        onPassFocusToChild = [this](FocusDirection d, Widget* w) { return findFarthestChildWidgetIndex(d, w); };
}

// Looks at the direct children alone. A nested layout counts by its own focus flag, not by what it
// contains.
bool Layout::checkFocusEnabledChild() const
{
    for (Node* child : getChildrenConst())
    {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget && widget->isFocusEnabled())
            return true;
    }
    return false;
}

// Null stands both for an index out of range and for a child that is not a widget, so callers can
// walk over indexes and skip the nulls.
Widget* Layout::getChildWidgetByIndex(ptrdiff_t index) const
{
    const Vector<Node*>& children = getChildrenConst();
    if (index < 0 || index >= children.size())
        return nullptr;
    return dynamic_cast<Widget*>(children.at(index));
}

// Tries each child once, starting at index and wrapping round: with 4 children and index 3 the
// order is 3, 0, 1, 2. An empty list does not enter the loop, so there is no division by zero.
Widget* Layout::findFocusEnabledChildWidgetByIndex(ptrdiff_t index)
{
    const ptrdiff_t count = getChildren().size();
    for (ptrdiff_t step = 0; step < count; ++step)
    {
        Widget* widget = getChildWidgetByIndex((index + step) % count);
        if (widget && widget->isFocusEnabled())
            return widget;
    }
    return nullptr;
}

// Moves focus into this layout. Returning the layout itself means that no child could take it, and
// findNextFocusedWidget then tries the parent layout.
Widget* Layout::passFocusToChild(FocusDirection direction, Widget* current)
{
    if (!checkFocusEnabledChild())
        return this;
    Widget* focused = Widget::getCurrentFocusedWidget();
    findProperSearchingFunctor(direction, focused);
    const int index = onPassFocusToChild ? onPassFocusToChild(direction, focused) : 0;
    Widget* widget = findFocusEnabledChildWidgetByIndex(index);
    if (!widget)
        return this;
    if (auto* layout = dynamic_cast<Layout*>(widget))
    {
        // The flag tells the child layout that focus is coming in from outside. Its
        // findNextFocusedWidget then picks one of its children instead of stepping along from a
        // current one.
        layout->isFocusPassing_ = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    // The focus event is sent just when a widget that is not a layout has been reached, not for
    // the layouts passed on the way.
    dispatchFocusEvent(current, widget);
    return widget;
}

// True when no row or column above the widget has a sibling further on in the given direction. For
// the last widget of a row inside a column, RIGHT gives true: the row has nothing after it and the
// column ignores sideways moves. Layouts without an order, absolute and relative, give false.
bool Layout::isLastWidgetInContainer(Widget* widget, FocusDirection direction) const
{
    for (Widget* child = widget; child;)
    {
        auto* parent = dynamic_cast<Layout*>(child->getParent());
        if (!parent)
            return true;
        const Vector<Node*>& children = parent->getChildrenConst();
        const bool first = !children.empty() && children.front() == child;
        const bool last = !children.empty() && children.back() == child;
        switch (parent->getLayoutType())
        {
        case Type::HORIZONTAL:
            if (direction == FocusDirection::LEFT && !first)
                return false;
            if (direction == FocusDirection::RIGHT && !last)
                return false;
            break;
        case Type::VERTICAL:
            if (direction == FocusDirection::UP && !first)
                return false;
            if (direction == FocusDirection::DOWN && !last)
                return false;
            break;
        default: return false;
        }
        child = parent;
    }
    return true;
}

// Tells whether some layout above would wrap focus round along this direction. A looping row
// answers sideways moves and a looping column vertical ones. Layouts that do not loop are passed
// over, while a looping layout of another type ends the search with false.
bool Layout::isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const
{
    for (auto* parent = dynamic_cast<Layout*>(widget->getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent()))
    {
        if (!parent->isLoopFocus())
            continue;
        const bool horizontal = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
        switch (parent->getLayoutType())
        {
        case Type::HORIZONTAL:
            if (horizontal)
                return true;
            break;
        case Type::VERTICAL:
            if (!horizontal)
                return true;
            break;
        default: return false;
        }
    }
    return false;
}

// Defers to the widget-level search from this layout: the parent layout decides, or this layout
// stays when there is none.
Widget* Layout::parentLayoutSearch(FocusDirection direction, Widget* /*current*/)
{
    if (auto* parent = dynamic_cast<Layout*>(getParent()))
    {
        // With this flag set, the parent takes the passing branch of findNextFocusedWidget and not
        // the step along its own axis.
        parent->isFocusPassing_ = true;
        return parent->findNextFocusedWidget(direction, this);
    }
    return this;
}

Widget* Layout::focusChild(FocusDirection direction, Widget* current, Widget* child)
{
    // A layout child passes the search on into its own children.
    if (auto* layout = dynamic_cast<Layout*>(child))
    {
        layout->isFocusPassing_ = true;
        return layout->findNextFocusedWidget(direction, layout);
    }
    dispatchFocusEvent(current, child);
    return child;
}

// Called when this layout has no further child in the direction. If an outer layout has a sibling
// there or wraps round, the search goes on from this layout as a whole. Otherwise focus stays
// where it is.
Widget* Layout::focusPastTheEnd(FocusDirection direction, Widget* current)
{
    if (!isLastWidgetInContainer(this, direction) || isWidgetAncestorSupportLoopFocus(this, direction))
        return Widget::findNextFocusedWidget(direction, this);
    if (dynamic_cast<Layout*>(current))
        return current;
    return Widget::getCurrentFocusedWidget() ? Widget::getCurrentFocusedWidget() : current;
}

// Steps towards the end of the list to the next focusable child. At the end it starts again from
// the first one if the layout loops, and otherwise hands over to focusPastTheEnd.
Widget* Layout::getNextFocusedWidget(FocusDirection direction, Widget* current)
{
    const Vector<Node*>& children = getChildren();
    ptrdiff_t index = children.getIndex(current);
    // Each step moves forwards through one list, so the walk ends at its end.
    for (ptrdiff_t next = index + 1; next < children.size(); ++next)
    {
        Widget* widget = getChildWidgetByIndex(next);
        if (!widget)
            continue;
        if (!widget->isFocusEnabled())
            continue;
        return focusChild(direction, current, widget);
    }
    if (loopFocus_ && checkFocusEnabledChild())
    {
        Widget* widget = findFocusEnabledChildWidgetByIndex(0);
        if (widget)
            return focusChild(direction, current, widget);
    }
    return focusPastTheEnd(direction, current);
}

Widget* Layout::getPreviousFocusedWidget(FocusDirection direction, Widget* current)
{
    const Vector<Node*>& children = getChildren();
    const ptrdiff_t index = children.getIndex(current);
    // Starts just before the current widget, or at the last child if the current widget is not in
    // this list. With 5 children, index 2 tries 1 and 0, while a negative index tries 4 down to 0.
    for (ptrdiff_t previous = (index < 0 ? children.size() : index) - 1; previous >= 0; --previous)
    {
        Widget* widget = getChildWidgetByIndex(previous);
        if (!widget)
            continue;
        if (!widget->isFocusEnabled())
            continue;
        return focusChild(direction, current, widget);
    }
    if (loopFocus_ && checkFocusEnabledChild())
    {
        Widget* widget = nullptr;
        // Wraps round to the last focusable child by walking backwards until the first match.
        for (ptrdiff_t i = children.size() - 1; i >= 0 && !widget; --i)
        {
            Widget* candidate = getChildWidgetByIndex(i);
            if (candidate && candidate->isFocusEnabled())
                widget = candidate;
        }
        if (widget)
            return focusChild(direction, current, widget);
    }
    return focusPastTheEnd(direction, current);
}

Widget* Layout::findNextFocusedWidget(FocusDirection direction, Widget* current)
{
    // Layouts hand the search to each other (a parent passes focus into a child that finds
    // nothing and hands it back); a bound on the calls of one search makes every search end,
    // keeping current.
    static int depth = 0;
    static int calls = 0;
    constexpr int kMaxCalls = 1024;
    // A depth of zero marks the outermost call, which starts a new count. Nested calls from other
    // layouts add to the same count, since both counters are static.
    if (depth == 0)
        calls = 0;
    if (++calls > kMaxCalls)
        return current;
    // Lowers depth on each return path below. The limit check above returns before the guard
    // exists, so depth stays balanced there too.
    struct DepthGuard
    {
        DepthGuard() { ++depth; }
        ~DepthGuard() { --depth; }
    } guard;

    if (isFocusPassing_ || isFocused())
    {
        // Cleared before going down, so that a later call on this layout is not taken for another
        // pass from outside.
        isFocusPassing_ = false;
        if (passFocusToChild_)
        {
            Widget* widget = passFocusToChild(direction, current);
            // A layout as the result means that no plain widget took the focus. If there is a
            // parent layout, it gets to continue the search; without one, the result stands.
            if (dynamic_cast<Layout*>(widget) && dynamic_cast<Layout*>(getParent()))
                return parentLayoutSearch(direction, current);
            return widget;
        }
        return parentLayoutSearch(direction, current);
    }
    // A step along the children needs a starting point: either the focused widget or a layout
    // passed up by a nested search. Anything else is returned unchanged.
    if (!current || !(current->isFocused() || dynamic_cast<Layout*>(current)))
        return current;
    const bool horizontal = direction == FocusDirection::LEFT || direction == FocusDirection::RIGHT;
    // LEFT and UP go back through the child list, RIGHT and DOWN go forwards, but just along the
    // layout's own axis. Absolute and relative layouts have no such order and keep the current
    // widget.
    switch (layoutType_)
    {
    case Type::HORIZONTAL:
        if (horizontal)
            return direction == FocusDirection::LEFT ? getPreviousFocusedWidget(direction, current)
                                                     : getNextFocusedWidget(direction, current);
        break;
    case Type::VERTICAL:
        if (!horizontal)
            return direction == FocusDirection::UP ? getPreviousFocusedWidget(direction, current)
                                                   : getNextFocusedWidget(direction, current);
        break;
    default: return current;
    }
    // A cross direction: up to the widget search unless nothing above can take it.
    if (isLastWidgetInContainer(this, direction) && !isWidgetAncestorSupportLoopFocus(this, direction))
        return current;
    return Widget::findNextFocusedWidget(direction, this);
}

} // namespace e2d::ui
