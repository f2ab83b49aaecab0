#pragma once

#include "core/Color.h"
#include "core/Ref.h"
#include "core/Scheduler.h"
#include "core/Vector.h"
#include "math/AffineTransform.h"
#include "math/Mat4.h"
#include "math/Quaternion.h"
#include "math/Rect.h"
#include "math/Size.h"
#include "math/Vec2.h"
#include "math/Vec3.h"

#include <cstdint>
#include <functional>
#include <string>

// The scene-graph node. Children are kept in a retaining vector that is sorted lazily (by local z,
// then by arrival) at the next visit; the parent pointer is a plain back pointer. A node hands its
// timers, actions and listeners to the Director's services, registered paused while the node is
// not part of the running scene; `onEnter` resumes them, `onExit` pauses them, `cleanup` drops
// them for good. Everything here is main-thread only.

namespace e2d {

class ActionManager;
class Action;
class Camera;
class Component;
class ComponentContainer;
class Director;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class PhysicsBody;
class PhysicsWorld;
class Renderer;
class Scene;
class Touch;

// Bits of the flags a parent hands its children during a visit.
enum : uint32_t
{
    FLAGS_TRANSFORM_DIRTY = 1,
    FLAGS_CONTENT_SIZE_DIRTY = 2,
    FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
};

class Node : public Ref
{
public:
    // Process-wide arrival counter; numbers every child add and reorder, starting at 1.
    static int globalOrderOfArrival;

    // Autoreleased; null when `init` fails.
    static Node* create();

    ~Node() override;

    virtual std::string getDescription() const;

    // Tree order.
    virtual void setLocalZOrder(int localZOrder);
    virtual void setZOrder(int localZOrder) { setLocalZOrder(localZOrder); }
    // Stores the z order without telling the parent or the dispatcher.
    virtual void assignLocalZOrder(int localZOrder) { localZOrder_ = localZOrder; }
    virtual int getLocalZOrder() const { return localZOrder_; }
    virtual int getZOrder() const { return getLocalZOrder(); }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return globalZOrder_; }

    // Scale.
    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return scaleX_; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return scaleY_; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return scaleZ_; }
    virtual void setScale(float scale);
    // The X scale.
    virtual float getScale() const { return scaleX_; }
    virtual void setScaleXY(float scaleX, float scaleY);

    // Position, in the parent's coordinates, in points.
    virtual void setPosition(const Vec2& position);
    virtual void setNormalizedPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return position_; }
    virtual const Vec2& getNormalizedPosition() const { return normalizedPosition_; }
    virtual void setPositionXY(float x, float y);
    virtual void getPositionXY(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return position_.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return position_.y; }
    virtual void setPosition3D(const Vec3& position);
    virtual Vec3 getPosition3D() const { return Vec3(position_.x, position_.y, positionZ_); }
    virtual void setPositionZ(float positionZ);
    virtual void setZ(float positionZ) { setPositionZ(positionZ); }
    virtual float getPositionZ() const { return positionZ_; }
    virtual float getZ() const { return getPositionZ(); }

    // Skew, in degrees.
    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return skewX_; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return skewY_; }

    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return anchorPoint_; }
    virtual const Vec2& getAnchorPointInPoints() const { return anchorPointInPoints_; }
    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return contentSize_; }

    // The owner's wish. The node draws while it is wished visible and not concealed.
    // NOTE: an override is handed the wish, also when setConcealed calls it: what it mirrors of the
    // drawn state (a native view, a restored or copied visibility) must read isVisible() or
    // isWishedVisible(), never the parameter as "what draws".
    virtual void setVisible(bool visible);
    // Whether the node draws: wished visible and not concealed.
    virtual bool isVisible() const { return visible_; }
    // The owner's wish alone, whatever conceals the node.
    bool isWishedVisible() const { return wishedVisible_; }
    // Keeps the node from drawing apart from its owner's wish, for what covers it (a window): the
    // owner's setVisible keeps meaning its wish and shows once the node is no longer concealed.
    void setConcealed(bool concealed);
    bool isConcealed() const { return concealed_; }

    // Rotation, in degrees.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return rotationZX_; }
    virtual void setRotation3D(const Vec3& rotation);
    virtual Vec3 getRotation3D() const { return Vec3(rotationX_, rotationY_, rotationZX_); }
    virtual void setRotationQuat(const Quaternion& quat);
    virtual Quaternion getRotationQuat() const { return rotationQuat_; }
    virtual void setRotationSkewX(float rotationX);
    virtual void setRotationX(float rotationX) { setRotationSkewX(rotationX); }
    virtual float getRotationSkewX() const { return rotationZX_; }
    virtual float getRotationX() const { return getRotationSkewX(); }
    virtual void setRotationSkewY(float rotationY);
    virtual void setRotationY(float rotationY) { setRotationSkewY(rotationY); }
    virtual float getRotationSkewY() const { return rotationZY_; }
    virtual float getRotationY() const { return getRotationSkewY(); }

    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    // Children. A null child, a child that already has a parent, the node itself or one of its
    // ancestors is refused (asserted in debug builds, logged and ignored otherwise).
    // Keeps the child's z order and name.
    virtual void addChild(Node* child);
    virtual void addChildAtZOrder(Node* child, int localZOrder);
    // Sets the child's tag; its name is unchanged.
    virtual void addChildWithTag(Node* child, int localZOrder, int tag);
    // Sets the child's name; its tag is unchanged.
    virtual void addChildWithName(Node* child, int localZOrder, const std::string& name);
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // Calls `callback` for every node matching the name pattern until it returns true. A pattern
    // that is not a valid regular expression is logged and matches nothing.
    virtual void enumerateChildren(const std::string& name, const std::function<bool(Node*)>& callback) const;
    // In draw order only after `sortAllChildren`.
    virtual Vector<Node*>& getChildren() { return children_; }
    virtual const Vector<Node*>& getChildrenConst() const { return children_; }
    virtual ptrdiff_t getChildrenCount() const { return children_.size(); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return parent_; }
    virtual const Node* getParentConst() const { return parent_; }
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup);
    virtual void removeChildByTag(int tag, bool cleanup);
    virtual void removeChildByName(const std::string& name, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    // Identity and user data.
    virtual int getTag() const { return tag_; }
    virtual void setTag(int tag) { tag_ = tag; }
    virtual std::string getName() const { return name_; }
    virtual void setName(const std::string& name);
    virtual void* getUserData() { return userData_; }
    virtual const void* getUserDataConst() const { return userData_; }
    // Not owned.
    virtual void setUserData(void* userData) { userData_ = userData; }
    virtual Ref* getUserObject() { return userObject_; }
    virtual const Ref* getUserObjectConst() const { return userObject_; }
    // Retained.
    virtual void setUserObject(Ref* userObject);

    // Shader program. The state is retained and bound to this node.
    virtual void setGLProgram(GLProgram* program);
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return glProgramState_; }
    // Null without a state.
    GLProgram* getGLProgram() const;

    // Life cycle.
    virtual bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    virtual void onExitTransitionDidStart();
    // Drops the node's actions and timers (not its listeners), then its children's.
    virtual void cleanup();

    // Drawing.
    // Queues the node's own render commands; the base node draws nothing.
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    virtual void drawDefault();
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    virtual void visitDefault();

    // The root when it is a scene and this node is not the root; otherwise null.
    virtual Scene* getScene() const;
    virtual Rect getBoundingBox() const;
    virtual Rect boundingBox() const { return getBoundingBox(); }

    // Services.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return actionManager_; }
    virtual const ActionManager* getActionManagerConst() const { return actionManager_; }
    // Returns the action.
    virtual Action* runAction(Action* action);
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return scheduler_; }
    virtual const Scheduler* getSchedulerConst() const { return scheduler_; }
    // Resumes the node's timers, actions and listeners (this node only).
    virtual void resume();
    virtual void pause();
    // Per-frame update; updates the node's components.
    virtual void update(float delta);
    virtual void updateTransform();

    // Transforms.
    virtual const Mat4& getNodeToParentTransform() const;
    virtual AffineTransform getNodeToParentAffineTransform() const;
    // A null ancestor gives the node-to-world transform.
    virtual Mat4 getNodeToAncestorTransform(Node* ancestor) const;
    virtual AffineTransform getNodeToAncestorAffineTransform(Node* ancestor) const;
    virtual void setNodeToParentTransform(const Mat4& transform);
    virtual AffineTransform nodeToParentTransform() const { return getNodeToParentAffineTransform(); }
    virtual const Mat4& getParentToNodeTransform() const;
    virtual AffineTransform getParentToNodeAffineTransform() const;
    virtual AffineTransform parentToNodeTransform() const { return getParentToNodeAffineTransform(); }
    virtual Mat4 getNodeToWorldTransform() const;
    virtual AffineTransform getNodeToWorldAffineTransform() const;
    virtual AffineTransform nodeToWorldTransform() const { return getNodeToWorldAffineTransform(); }
    virtual Mat4 getWorldToNodeTransform() const;
    virtual AffineTransform getWorldToNodeAffineTransform() const;
    virtual AffineTransform worldToNodeTransform() const { return getWorldToNodeAffineTransform(); }

    // Components.
    virtual bool addComponent(Component* component);
    virtual bool removeComponentByName(const std::string& name);
    virtual bool removeComponent(Component* component);
    virtual void removeAllComponents();

    // Physics re-sync from nodes to bodies; nothing creates a body in this engine, so only the
    // transform update and the walk remain.
    virtual void updatePhysicsBodyTransform(const Mat4& parentTransform, uint32_t parentFlags, float parentScaleX,
                                            float parentScaleY);

    // Colour and opacity.
    virtual uint8_t getOpacity() const { return realOpacity_; }
    virtual uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return cascadeOpacityEnabled_; }
    virtual void setCascadeOpacityEnabled(bool enabled);
    virtual const Color3B& getColor() const { return realColor_; }
    virtual const Color3B& getDisplayedColor() const { return displayedColor_; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return cascadeColorEnabled_; }
    virtual void setCascadeColorEnabled(bool enabled);
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual void setCameraMask(unsigned short mask, bool applyToChildren = true);

    virtual bool init() { return true; }

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Refreshes vertex colours after the displayed colour or opacity changed.
    virtual void updateColor() {}

    // Non-virtual operations.
    unsigned short getCameraMask() const { return cameraMask_; }
    bool isVisibleToCurrentCamera() const;

    Component* getComponent(const std::string& name) const;

    Action* getActionByTag(int tag);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);

    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    void scheduleMethod(SchedulerMethod method);
    void scheduleMethodWithInterval(SchedulerMethod method, float interval);
    void scheduleMethodOnce(SchedulerMethod method, float delay);
    void unscheduleMethod(SchedulerMethod method);
    bool isMethodScheduled(SchedulerMethod method) const;
    void scheduleCallback(const SchedulerCallback& callback, float interval, const std::string& key);
    void scheduleCallbackRepeated(const SchedulerCallback& callback, float interval, uint32_t repeat, float delay,
                                  const std::string& key);
    void scheduleCallbackOnce(const SchedulerCallback& callback, float delay, const std::string& key);
    void unscheduleCallback(const std::string& key);
    void unscheduleAll();

    // Null turns the extra matrix off.
    void setAdditionalTransform(const Mat4* additionalTransform);

    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToWorldSpaceFromAnchor(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(Touch* touch) const;

    const Mat4& getModelViewTransform() const { return modelViewTransform_; }
    int getOrderOfArrival() const { return orderOfArrival_; }
    void setOrderOfArrival(int orderOfArrival) { orderOfArrival_ = orderOfArrival; }
    // The number of physics bodies in this subtree.
    int getPhysicsBodyAssociatedWith() const { return physicsBodyAssociatedWith_; }
    PhysicsBody* getPhysicsBody() const { return physicsBody_; }
    // Takes every body of the subtree out of its world.
    void removeFromPhysicsWorld();

    void setOnEnterCallback(const std::function<void()>& callback) { onEnterCallback_ = callback; }
    void setOnExitCallback(const std::function<void()>& callback) { onExitCallback_ = callback; }
    void setOnEnterTransitionDidFinishCallback(const std::function<void()>& callback)
    {
        onEnterTransitionDidFinishCallback_ = callback;
    }
    void setOnExitTransitionDidStartCallback(const std::function<void()>& callback)
    {
        onExitTransitionDidStartCallback_ = callback;
    }

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

protected:
    Node();

    // Runs the part of a visit that brings the model-view matrix up to date; returns the flags for
    // the children.
    uint32_t updateFromParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void computeModelViewTransform(const Mat4& parentTransform);
    void updateRotationQuat();
    void updateRotation3D();

    // The Director these services came from; captured at construction.
    Director* director_ = nullptr; // not retained

    float rotationX_ = 0.0f;
    float rotationY_ = 0.0f;
    float rotationZX_ = 0.0f;
    float rotationZY_ = 0.0f;
    Quaternion rotationQuat_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float scaleZ_ = 1.0f;
    Vec2 position_;
    float positionZ_ = 0.0f;
    Vec2 normalizedPosition_;
    bool usingNormalizedPosition_ = false;
    bool normalizedPositionDirty_ = false;
    float skewX_ = 0.0f;
    float skewY_ = 0.0f;
    Vec2 anchorPointInPoints_;
    Vec2 anchorPoint_;
    Size contentSize_;
    bool contentSizeDirty_ = true;
    Mat4 modelViewTransform_;
    mutable Mat4 transform_;
    mutable bool transformDirty_ = true;
    mutable Mat4 inverse_;
    mutable bool inverseDirty_ = true;
    Mat4 additionalTransform_;
    bool useAdditionalTransform_ = false;
    bool transformUpdated_ = true;

    int localZOrder_ = 0;
    float globalZOrder_ = 0.0f;
    Vector<Node*> children_; // retained
    Node* parent_ = nullptr; // not retained; cleared by removeChild
    int tag_ = -1;
    std::string name_;
    size_t hashOfName_ = 0;
    void* userData_ = nullptr;                 // not owned
    Ref* userObject_ = nullptr;                // retained
    GLProgramState* glProgramState_ = nullptr; // retained
    int orderOfArrival_ = 0;
    Scheduler* scheduler_ = nullptr;             // retained
    ActionManager* actionManager_ = nullptr;     // retained
    EventDispatcher* eventDispatcher_ = nullptr; // retained
    bool running_ = false;
    bool visible_ = true; // wishedVisible_ && !concealed_
    bool wishedVisible_ = true;
    bool concealed_ = false;
    bool ignoreAnchorPointForPosition_ = false;
    bool reorderChildDirty_ = false;
    bool isTransitionFinished_ = false;
    ComponentContainer* componentContainer_ = nullptr; // owned

    // Physics: no body or world is ever created, so these stay at their defaults.
    PhysicsBody* physicsBody_ = nullptr; // retained
    float physicsScaleStartX_ = 1.0f;
    float physicsScaleStartY_ = 1.0f;
    float physicsRotation_ = 0.0f;
    bool physicsTransformDirty_ = true;
    bool updateTransformFromPhysics_ = true;
    PhysicsWorld* physicsWorld_ = nullptr; // not owned
    int physicsBodyAssociatedWith_ = 0;
    float physicsRotationOffset_ = 0.0f;
    float physicsOffsetX_ = 0.0f;
    float physicsOffsetY_ = 0.0f;

    uint8_t displayedOpacity_ = 255;
    uint8_t realOpacity_ = 255;
    Color3B displayedColor_ = Color3B(255, 255, 255);
    Color3B realColor_ = Color3B(255, 255, 255);
    bool cascadeColorEnabled_ = false;
    bool cascadeOpacityEnabled_ = false;
    unsigned short cameraMask_ = 1;

    std::function<void()> onEnterCallback_;
    std::function<void()> onExitCallback_;
    std::function<void()> onEnterTransitionDidFinishCallback_;
    std::function<void()> onExitTransitionDidStartCallback_;

private:
    void addChildHelper(Node* child, int localZOrder, int tag, const std::string& name, bool setTag);
    void detachChild(Node* child, ptrdiff_t index, bool doCleanup);
    // Whether `child` may join this node's children; logs the reason when not.
    bool canAdopt(const Node* child) const;
    void markMoved();
    // The last steps of getNodeToParentTransform on transform_: scale, skew, the additional
    // transform; then the transform is clean.
    void applyScaleAndExtras(bool needsSkew, bool anchorAtOrigin) const;
    bool doEnumerate(const Node* node, const std::string& pattern, const std::function<bool(Node*)>& callback) const;
    bool doEnumerateRecursive(const Node* node, const std::string& pattern,
                              const std::function<bool(Node*)>& callback) const;

    // The service calls, kept together so each service's interface is used in one place.
    void retainServices();
    void releaseServices();
    void addActionToManager(Action* action);
    void removeAllActionsFromManager();
    void pauseServices();
    void resumeServices();
    void removeListenersFromDispatcher();
    void tellDispatcherOrderChanged();
};

// Sibling order: by local z order, then by arrival.
bool nodeComparisonLess(Node* a, Node* b);

} // namespace e2d
