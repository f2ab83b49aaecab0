#pragma once

#include "core/Ref.h"
#include "core/Value.h"
#include "core/Vector.h"
#include "layout-reader/LytSequence.h"
#include "math/Size.h"
#include "scene/Node.h"

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {
class ActionInterval;
class CallFunc;
class Sequence;
} // namespace e2d

namespace layoutreader {

// Holds a Ref retained for as long as it is held; copies retain again.
template <class T> class LytRetained
{
public:
    LytRetained() = default;
    explicit LytRetained(T* object) : object_(object) { e2d::safeRetain(object_); }
    LytRetained(const LytRetained& other) : object_(other.object_) { e2d::safeRetain(object_); }
    LytRetained& operator=(const LytRetained& other)
    {
        e2d::safeRetain(other.object_);
        e2d::safeRelease(object_);
        object_ = other.object_;
        return *this;
    }
    ~LytRetained() { e2d::safeRelease(object_); }
    T* get() const { return object_; }

private:
    T* object_ = nullptr;
};

using LytPropertyMap = std::map<std::string, LytRetained<LytSequenceProperty>>;
// A node's timelines: sequence id -> its animated properties by name.
using LytNodeTimelines = std::map<int, LytPropertyMap>;

// The timeline player of one layout file: its sequences, each animated node's keyframes and
// the layout's own value of every animated property, turned into actions on demand. Lives as
// its layout root's user object. The nodes it knows are not retained.
class LytRootWatch;

class LytAnimationManager : public e2d::Ref
{
public:
    static LytAnimationManager* create();
    ~LytAnimationManager() override;
    virtual bool init();

    e2d::Vector<LytSequence*>& getSequences() { return sequences_; }
    // The first sequence of that id in file order, or null.
    LytSequence* getSequence(int sequenceId) const;
    int getAutoPlaySequenceId() const { return autoPlaySequenceId_; }
    void setAutoPlaySequenceId(int id) { autoPlaySequenceId_ = id; }
    // Null once the root has been destroyed.
    e2d::Node* getRootNode() const { return rootNode_; }
    // Watches the node so the manager learns when it is destroyed; a live root let go of has
    // this manager's actions stopped first.
    void setRootNode(e2d::Node* node);
    const e2d::Size& getRootContainerSize() const { return rootContainerSize_; }
    void setRootContainerSize(const e2d::Size& size) { rootContainerSize_ = size; }
    // The node's content size; the root container size for null.
    e2d::Size getContainerSize(e2d::Node* node) const;
    e2d::Ref* getOwner() const { return owner_; }
    void setOwner(e2d::Ref* owner) { owner_ = owner; }
    bool isDeferredBinding() const { return deferredBinding_; }
    void setDeferredBinding(bool deferred) { deferredBinding_ = deferred; }
    const std::string& getControllerName() const { return controllerName_; }
    void setControllerName(const std::string& name) { controllerName_ = name; }
    const std::string& getLastCompletedSequenceName() const { return lastCompletedSequenceName_; }
    // Empty when no sequence runs.
    std::string getRunningSequenceName() const;

    void addDocumentOutletName(const std::string& name) { documentOutletNames_.push_back(e2d::Value(name)); }
    void addDocumentOutletNode(e2d::Node* node);
    void addDocumentCallbackName(const std::string& name) { documentCallbackNames_.push_back(e2d::Value(name)); }
    void addDocumentCallbackNode(e2d::Node* node);
    void addDocumentCallbackControlEvents(uint32_t events)
    {
        documentCallbackControlEvents_.push_back(e2d::Value(static_cast<int>(events)));
    }
    const e2d::ValueVector& getDocumentOutletNames() const { return documentOutletNames_; }
    const e2d::ValueVector& getDocumentCallbackNames() const { return documentCallbackNames_; }
    e2d::ValueVector& getKeyframeCallbacks() { return keyframeCallbacks_; }
    // Callbacks bound by "type:name" for deferred-binding files; cloned when used.
    void setCallFunc(e2d::CallFunc* callFunc, const std::string& key);

    // Stores the node's timelines (replacing any).
    void addNode(e2d::Node* node, const LytNodeTimelines& timelines);
    bool hasTimelines(e2d::Node* node) const { return nodeSequences_.count(node) != 0; }
    void setBaseValue(const e2d::Value& value, e2d::Node* node, const std::string& propertyName);
    const e2d::Value& getBaseValue(e2d::Node* node, const std::string& propertyName) const;
    // Retains the new object before releasing the old one.
    void setObject(e2d::Ref* object, e2d::Node* node, const std::string& propertyName);
    e2d::Ref* getObject(e2d::Node* node, const std::string& propertyName) const;
    // What was stored for from replaces what was stored for to; from's entries go.
    void moveAnimationsFromNode(e2d::Node* fromNode, e2d::Node* toNode);
    // Drops everything stored for a node that leaves the layout.
    void forgetNode(e2d::Node* node);

    // An id naming no sequence logs and changes nothing.
    void runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration);
    e2d::Sequence* actionForCallbackChannel(LytSequenceProperty* channel);
    e2d::Sequence* actionForSoundChannel(LytSequenceProperty* channel);

    // The action from k0 (null: time 0) to k1 of the named property, or null.
    e2d::ActionInterval* getAction(LytKeyframe* keyframe0, LytKeyframe* keyframe1, const std::string& propertyName,
                                   e2d::Node* node);

private:
    LytAnimationManager() = default;

    void setFirstFrame(e2d::Node* node, LytSequenceProperty* property, float tween);
    void runPropertyAction(e2d::Node* node, LytSequenceProperty* property, float tween);
    e2d::ActionInterval* getEaseAction(e2d::ActionInterval* action, int easingType, float easingOpt);
    void setAnimatedProperty(const std::string& propertyName, e2d::Node* node, const e2d::Value& value,
                             e2d::Ref* object, float tween);
    int baseType(e2d::Node* node, const std::string& propertyName) const;
    void sequenceCompleted();
    void releaseRoot(bool removeWatch);
    friend class LytRootWatch;
    // The watch was taken off the root: by its destruction, or by whoever removed it.
    void rootWatchRemoved();

    bool deferredBinding_ = false;
    e2d::Ref* owner_ = nullptr; // not retained
    e2d::Vector<LytSequence*> sequences_;
    std::map<e2d::Node*, LytNodeTimelines> nodeSequences_;
    std::map<e2d::Node*, std::map<std::string, e2d::Value>> baseValues_;
    std::map<e2d::Node*, std::map<std::string, LytRetained<e2d::Ref>>> objects_;
    int autoPlaySequenceId_ = -1;
    e2d::Node* rootNode_ = nullptr; // not retained (the root holds this manager)
    // Retained; the component on rootNode_ whose removal (the root's destructor removes its
    // components) tells this manager that the root is gone.
    LytRootWatch* rootWatch_ = nullptr;
    e2d::Size rootContainerSize_;
    LytSequence* runningSequence_ = nullptr; // not retained; one of sequences_
    e2d::ValueVector documentOutletNames_;
    // Not retained: the nodes are in the tree whose root holds this manager (retaining them
    // would make a cycle through the root).
    std::vector<e2d::Node*> documentOutletNodes_;
    e2d::ValueVector documentCallbackNames_;
    std::vector<e2d::Node*> documentCallbackNodes_; // not retained, as above
    e2d::ValueVector documentCallbackControlEvents_;
    e2d::ValueVector keyframeCallbacks_;
    std::map<std::string, LytRetained<e2d::CallFunc>> keyframeCallFuncs_;
    std::string controllerName_;
    std::string lastCompletedSequenceName_;
};

} // namespace layoutreader
