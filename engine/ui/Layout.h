/*
 * Declares a container that is both a widget and a LayoutProtocol: it offers its size and child
 * list to a layout manager, and the manager writes positions back into the children. Requests for
 * a new arrangement only raise doLayoutDirty_, so several changes can be settled by one pass at
 * the next visit. Drawing state lives partly in the object and partly in static members: the
 * stencil layer and bit count are common to all Layout objects, so nested clipping layouts affect
 * one another. The GL state saved before a clipped visit has to be put back after it, which ties
 * the before and after hooks together in pairs.
 */
#pragma once

#include "core/Color.h"
#include "math/Rect.h"
#include "renderer/CustomCommand.h"
#include "renderer/GroupCommand.h"
#include "ui/LayoutManager.h"
#include "ui/Widget.h"

#include <functional>
#include <string>

namespace e2d {
// Only pointers to these classes appear in this header, so declarations are enough; code that
// calls into them has to include their own headers.
class DrawNode;
class LayerColor;
class LayerGradient;
} // namespace e2d

namespace e2d::ui {

class Scale9Sprite;

// The container widget: arranges its widget children absolutely, in a line or relative to each
// other (lazily, on the next visit), draws an optional colour, gradient or nine-slice background
// and can clip its content by stencil or scissor. Retains its stencil draw node; its background
// renderers are protected children.
class Layout : public Widget, public LayoutProtocol
{
public:
    // The type decides which kind of layout parameter counts. The linear managers move only
    // children that have a LINEAR parameter and the relative manager only those with a RELATIVE
    // one; a child without the matching kind keeps its position.
    enum class Type
    {
        ABSOLUTE = 0,
        VERTICAL = 1,
        HORIZONTAL = 2,
        RELATIVE = 3,
    };
    enum class ClippingType
    {
        STENCIL = 0,
        SCISSOR = 1,
    };
    enum class BackGroundColorType
    {
        NONE = 0,
        SOLID = 1,
        GRADIENT = 2,
    };
    enum class TextureResType
    {
        LOCAL = 0,
        PLIST = 1,
    };

    static Layout* create();
    ~Layout() override;

    std::string getDescription() const override;
    bool init() override;

    void addChild(Node* child) override;
    void addChildAtZOrder(Node* child, int localZOrder) override;
    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled() const { return clippingEnabled_; }
    void setClippingType(ClippingType type);
    ClippingType getClippingType() const { return clippingType_; }
    virtual void setLayoutType(Type type);
    virtual Type getLayoutType() const { return layoutType_; }
    // LayoutComponent calls this on a page view before it refreshes what is inside the pages,
    // because those children are measured against their page. Being virtual, it runs the override
    // of the actual container.
    virtual void forceDoLayout();
    void requestDoLayout() { doLayoutDirty_ = true; }

    // LayoutProtocol
    LayoutManager* createLayoutManager() override;
    // The full content size, with no padding taken off. The managers treat the area from (0, 0) to
    // this size as the space to fill, with y growing upwards.
    Size getLayoutContentSize() const override { return getContentSize(); }
    // Holds plain nodes as well as widgets, so a manager has to cast each element and skip the
    // ones that fail. List order matters: the linear managers place children one after another in
    // this order.
    const Vector<Node*>& getLayoutElements() const override { return getChildrenConst(); }
    void doLayout() override;

    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const { return backGroundScale9Enabled_; }
    void setBackGroundImage(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
    void setBackGroundImageCapInsets(const Rect& capInsets);
    const Rect& getBackGroundImageCapInsets() const { return backGroundImageCapInsets_; }
    void setBackGroundColorType(BackGroundColorType type);
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color);
    // The gradient pair has its own fields, startColor_ and endColor_, apart from the color_ that
    // getBackGroundColor() returns.
    void setBackGroundColor(const Color3B& startColor, const Color3B& endColor);
    const Color3B& getBackGroundColor() const { return color_; }
    void setBackGroundColorOpacity(uint8_t opacity);
    void setBackGroundColorVector(const Vec2& vector);
    // Null as long as no background image has been made. The sprite is a protected child of this
    // layout, so a caller borrows the pointer and must not release it.
    Scale9Sprite* getBackGroundImage() const { return backGroundImage_; }
    const Size& getBackGroundImageTextureSize() const { return backGroundImageTextureSize_; }
    // Null unless the colour type is SOLID, just as the gradient getter below is null unless it is
    // GRADIENT; test the pointer before use.
    LayerColor* getColorRender() const { return colorRender_; }
    LayerGradient* getGradientRender() const { return gradientRender_; }

    // The rectangle in world points that scissor clipping keeps: the layout's own, cut to every
    // enclosing clipping layout's.
    Rect getClippingRect();
    // Static because the layer number belongs to the nesting as a whole and not to one layout.
    static int getCurrentStencilLayer() { return stencilLayer_; }

    // Focus.
    Widget* findNextFocusedWidget(FocusDirection direction, Widget* current) override;
    void setLoopFocus(bool loop) { loopFocus_ = loop; }
    bool isLoopFocus() const { return loopFocus_; }
    void setPassFocusToChild(bool pass) { passFocusToChild_ = pass; }
    bool isPassFocusToChild() const { return passFocusToChild_; }
    // Empty by default, and calling an empty std::function throws std::bad_function_call, so it
    // has to be tested before each call. The int it returns is a child index.
    std::function<int(FocusDirection, Widget*)> onPassFocusToChild;

protected:
    // Protected so that outside code goes through create(), while subclasses can still construct
    // their base.
    Layout() = default;

    void onSizeChanged() override;
    Widget* createCloneInstance() override;
    void copySpecialProperties(Widget* model) override;
    void copyClonedWidgetChildren(Widget* model) override;

    // Matters because the managers pass over a child that has no parameter of their kind: such a
    // child would never be arranged.
    void supplyTheLayoutParameterLackToChild(Widget* child);
    void addBackGroundImage();
    void removeBackGroundImage();
    void setStencilClippingSize();

    void stencilClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void scissorClippingVisit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    void onBeforeVisitStencil();
    void onAfterDrawStencil();
    void onAfterVisitStencil();
    void onBeforeVisitScissor();
    void onAfterVisitScissor();
    void beginScissor();
    void endScissor();

    // Focus helpers.
    int findNearestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    int findFarthestChildWidgetIndex(FocusDirection direction, Widget* baseWidget);
    float calculateNearestDistance(Widget* baseWidget);
    float calculateFarthestDistance(Widget* baseWidget);
    void findProperSearchingFunctor(FocusDirection direction, Widget* baseWidget);
    Widget* findFirstNonLayoutWidget();
    int findFirstFocusEnabledWidgetIndex();
    // The index is signed, so a search that steps back from 0 arrives at -1 and not at a huge
    // unsigned value; both ends of the range need checking.
    Widget* findFocusEnabledChildWidgetByIndex(ptrdiff_t index);
    Vec2 getWorldCenterPoint(Widget* widget) const;
    Size getLayoutAccumulatedSize() const;
    Widget* getNextFocusedWidget(FocusDirection direction, Widget* current);
    Widget* getPreviousFocusedWidget(FocusDirection direction, Widget* current);
    // Focuses child (or searches into it, when it is a layout), coming from current.
    Widget* focusChild(FocusDirection direction, Widget* current, Widget* child);
    // What focus does when this layout has no further child in the direction.
    Widget* focusPastTheEnd(FocusDirection direction, Widget* current);
    Widget* getChildWidgetByIndex(ptrdiff_t index) const;
    bool isLastWidgetInContainer(Widget* widget, FocusDirection direction) const;
    bool isWidgetAncestorSupportLoopFocus(Widget* widget, FocusDirection direction) const;
    Widget* passFocusToChild(FocusDirection direction, Widget* current);
    bool checkFocusEnabledChild() const;
    Widget* parentLayoutSearch(FocusDirection direction, Widget* current);

    bool backGroundScale9Enabled_ = false;
    Scale9Sprite* backGroundImage_ = nullptr; // protected child
    std::string backGroundImageFileName_;
    Rect backGroundImageCapInsets_;
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    TextureResType bgImageTexType_ = TextureResType::LOCAL;
    Size backGroundImageTextureSize_;
    Color3B backGroundImageColor_ = Color3B::WHITE;
    uint8_t backGroundImageOpacity_ = 255;
    LayerColor* colorRender_ = nullptr;       // protected child while SOLID
    LayerGradient* gradientRender_ = nullptr; // protected child while GRADIENT
    Color3B color_ = Color3B::WHITE;
    Color3B startColor_ = Color3B::WHITE;
    Color3B endColor_ = Color3B::WHITE;
    // Points straight down, as y grows upwards.
    Vec2 alongVector_{0.0f, -1.0f};
    uint8_t colorOpacity_ = 255;
    bool clippingEnabled_ = false;
    Type layoutType_ = Type::ABSOLUTE;
    ClippingType clippingType_ = ClippingType::STENCIL;
    DrawNode* clippingStencil_ = nullptr; // retained while stencil clipping is on
    Layout* clippingParent_ = nullptr;    // not retained; found by the last getClippingRect

    // Saved GL state around a stencil layer.
    bool currentStencilEnabled_ = false;
    // The initial values from here to the depth mask equal OpenGL's own starting state: every mask
    // bit set, a test that always passes with reference 0, KEEP for all three outcomes and depth
    // writes on.
    unsigned currentStencilWriteMask_ = ~0u;
    unsigned currentStencilFunc_ = 0x0207; // GL_ALWAYS
    int currentStencilRef_ = 0;
    unsigned currentStencilValueMask_ = ~0u;
    unsigned currentStencilFail_ = 0x1E00; // GL_KEEP
    unsigned currentStencilPassDepthFail_ = 0x1E00;
    unsigned currentStencilPassDepthPass_ = 0x1E00;
    bool currentDepthWriteMask_ = true;
    unsigned mask_layer_le_ = 0;
    // Set when this layer went past the stencil bits and clips by scissor instead.
    bool stencilOverflow_ = false;
    // Scissor state found before this layout's scissor, restored after it.
    bool savedScissorEnabled_ = false;
    Rect savedScissorRect_;

    // The commands are members and not locals, so they outlive the visit that fills them in. There
    // is one set for each layout.
    GroupCommand groupCommand_;
    CustomCommand beforeVisitCmdStencil_;
    CustomCommand afterDrawStencilCmd_;
    CustomCommand afterVisitCmdStencil_;
    CustomCommand beforeVisitCmdScissor_;
    CustomCommand afterVisitCmdScissor_;

    // Starts true, so a new layout is arranged without anyone having to request it.
    bool doLayoutDirty_ = true;
    bool isInterceptTouch_ = false;
    bool loopFocus_ = false;
    bool passFocusToChild_ = true;
    bool isFocusPassing_ = false;

    // Shared by all layouts. An increment without its matching decrement would shift the layer of
    // each layout clipped afterwards.
    static int stencilLayer_;
    static int stencilBits_;
};

} // namespace e2d::ui
