/*
 * Plays a layout's keyframe timelines by turning stored sequences, keyframes and base values into
 * engine actions. Starting a sequence stops the actions on the root and on each node with
 * timelines, brings animated properties to their first keyframe, queues the later keyframes, and
 * returns the other stored properties to their base values. The root also carries the callback
 * track, the sound track and a timer whose end may start a chained sequence. A root must be set
 * before anything can run, and a watch component on it makes the manager let go when the root
 * dies. The other nodes are plain pointers used as map keys, so they must be forgotten before they
 * are destroyed.
 */
#include "layout-reader/LytAnimationManager.h"

#include "core/Log.h"
#include "layout-reader/LytActions.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytSelectorResolver.h"
#include "layout-reader/NodeLoader.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Component.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

#include <new>
#include <set>
#include <string>

namespace layoutreader {

namespace {

// A value's list of two floats, (0, 0) for any other shape.
e2d::Vec2 pairOf(const e2d::Value& value)
{
    if (value.getType() != e2d::Value::Type::VECTOR || value.asValueVector().size() < 2)
        return e2d::Vec2::ZERO;
    // Longer lists are accepted: a base value may keep its type in a third slot, which baseType
    // reads.
    const e2d::ValueVector& list = value.asValueVector();
    return e2d::Vec2(list[0].asFloat(), list[1].asFloat());
}

// A map with "r", "g" and "b" entries. A missing channel counts as 0, so a map holding only r =
// 255 gives (255, 0, 0); a value that is no map gives the default colour.
e2d::Color3B colorOf(const e2d::Value& value)
{
    if (value.getType() != e2d::Value::Type::MAP)
        return e2d::Color3B();
    const e2d::ValueMap& map = value.asValueMap();
    auto channel = [&map](const char* key) {
        auto it = map.find(key);
        return it == map.end() ? uint8_t(0) : it->second.asByte();
    };
    return e2d::Color3B(channel("r"), channel("g"), channel("b"));
}

} // namespace

// A component on the manager's root. The root's destructor removes its components after
// releasing its user object, so a manager that outlives its root (another holder keeps it)
// hears of the death here and never touches the node again.
class LytRootWatch : public e2d::Component
{
public:
    static constexpr const char* kName = "LytAnimationManager";

    // The watch comes back autoreleased and holds the manager unretained, so the manager has to
    // clear manager_ before it goes away.
    static LytRootWatch* create(LytAnimationManager* manager)
    {
        auto* watch = new (std::nothrow) LytRootWatch();
        if (!watch)
            return nullptr;
        watch->setName(kName);
        watch->manager_ = manager;
        watch->autorelease();
        return watch;
    }

    void onRemove() override
    {
        // The pointer is cleared before the call, so a repeated removal reports nothing. When the
        // manager removes the watch itself, manager_ is already null and this does nothing.
        LytAnimationManager* manager = manager_;
        manager_ = nullptr;
        if (manager)
            manager->rootWatchRemoved();
    }

    LytAnimationManager* manager_ = nullptr; // not retained; cleared by the manager first

private:
    LytRootWatch() = default;
};

namespace {

// A node whose count has reached zero is inside its destructor: it drops its own actions, and
// nothing may call into it.
bool isAlive(const e2d::Node* node)
{
    return node && node->getReferenceCount() > 0;
}

} // namespace

LytAnimationManager* LytAnimationManager::create()
{
    auto* manager = new (std::nothrow) LytAnimationManager();
    if (manager && manager->init())
    {
        manager->autorelease();
        return manager;
    }
    delete manager;
    return nullptr;
}

bool LytAnimationManager::init()
{
    keyframeCallFuncs_.clear();
    return true;
}

LytAnimationManager::~LytAnimationManager()
{
    // If the root's destructor is what drops the last hold on this manager, the root's count is
    // already zero and releaseRoot leaves the node alone.
    releaseRoot(true);
}

void LytAnimationManager::setRootNode(e2d::Node* node)
{
    // Setting the same root again keeps its watch and leaves its running actions untouched.
    if (node == rootNode_)
        return;
    releaseRoot(true);
    if (!node)
        return;
    // One watch per root: a manager already watching it lets go first.
    if (auto* previous = dynamic_cast<LytRootWatch*>(node->getComponent(LytRootWatch::kName)))
        node->removeComponent(previous);
    LytRootWatch* watch = LytRootWatch::create(this);
    if (!watch || !node->addComponent(watch))
    {
        // Unwatched, the root could die unseen; the manager stays rootless instead.
        e2d::log("LytReader: cannot watch the root node; its timelines will not run");
        // The watch may outlive this call until the autorelease pool drains, so it must not keep
        // pointing at this manager.
        if (watch)
            watch->manager_ = nullptr;
        return;
    }
    // The manager's own hold, beside the node's. It keeps rootWatch_ valid after the node has
    // dropped the component, until releaseRoot gives it back.
    watch->retain();
    rootWatch_ = watch;
    rootNode_ = node;
}

// Lets go of the root in every case: a new root, the manager's end, or the watch's removal. Pass
// false for removeWatch when the node is already removing the component, so that it is not removed
// a second time.
void LytAnimationManager::releaseRoot(bool removeWatch)
{
    // The fields are copied and cleared before the node is touched. Stopping actions or removing
    // the watch can lead back into this manager, which must then find no root and no running
    // sequence.
    e2d::Node* root = rootNode_;
    LytRootWatch* watch = rootWatch_;
    rootNode_ = nullptr;
    rootWatch_ = nullptr;
    runningSequence_ = nullptr;
    // With manager_ cleared first, the removal below does not come back through rootWatchRemoved.
    if (watch)
        watch->manager_ = nullptr;
    // The root's actions may call back into this manager, so a live root stops them; a root
    // in its destructor removes them itself.
    if (isAlive(root))
    {
        root->stopAllActions();
        if (removeWatch && watch)
            root->removeComponent(watch);
    }
    // Released last, because removeComponent above still needs the watch.
    e2d::safeRelease(watch);
}

void LytAnimationManager::rootWatchRemoved()
{
    // The container is removing the watch itself.
    releaseRoot(false);
}

std::string LytAnimationManager::getRunningSequenceName() const
{
    return runningSequence_ ? runningSequence_->getName() : std::string();
}

void LytAnimationManager::addDocumentOutletNode(e2d::Node* node)
{
    if (node)
        documentOutletNodes_.push_back(node);
}

void LytAnimationManager::addDocumentCallbackNode(e2d::Node* node)
{
    if (node)
        documentCallbackNodes_.push_back(node);
}

void LytAnimationManager::setCallFunc(e2d::CallFunc* callFunc, const std::string& key)
{
    // The key must have the form that actionForCallbackChannel looks up, the target type number, a
    // colon and the name, as in "1:onDone". A later call with the same key replaces the function.
    keyframeCallFuncs_[key] = LytRetained<e2d::CallFunc>(callFunc);
}

e2d::Size LytAnimationManager::getContainerSize(e2d::Node* node) const
{
    return node ? node->getContentSize() : rootContainerSize_;
}

LytSequence* LytAnimationManager::getSequence(int sequenceId) const
{
    for (LytSequence* sequence : sequences_)
    {
        if (sequence->getSequenceId() == sequenceId)
            return sequence;
    }
    return nullptr;
}

void LytAnimationManager::addNode(e2d::Node* node, const LytNodeTimelines& timelines)
{
    nodeSequences_[node] = timelines;
}

void LytAnimationManager::setBaseValue(const e2d::Value& value, e2d::Node* node, const std::string& propertyName)
{
    baseValues_[node][propertyName] = value;
}

// The result refers into baseValues_ when an entry exists, so it must not be kept across
// forgetNode or moveAnimationsFromNode.
const e2d::Value& LytAnimationManager::getBaseValue(e2d::Node* node, const std::string& propertyName) const
{
    auto it = baseValues_.find(node);
    if (it == baseValues_.end())
        return e2d::Value::Null;
    auto value = it->second.find(propertyName);
    return value == it->second.end() ? e2d::Value::Null : value->second;
}

void LytAnimationManager::setObject(e2d::Ref* object, e2d::Node* node, const std::string& propertyName)
{
    objects_[node][propertyName] = LytRetained<e2d::Ref>(object);
}

// The pointer is lent: the stored entry keeps the object alive, so a caller that needs it longer
// must retain it.
e2d::Ref* LytAnimationManager::getObject(e2d::Node* node, const std::string& propertyName) const
{
    auto it = objects_.find(node);
    if (it == objects_.end())
        return nullptr;
    auto object = it->second.find(propertyName);
    return object == it->second.end() ? nullptr : object->second.get();
}

void LytAnimationManager::moveAnimationsFromNode(e2d::Node* fromNode, e2d::Node* toNode)
{
    // Works on each of the three maps alike. If the source has no entry in one of them, whatever
    // the target has there stays.
    auto moveEntry = [fromNode, toNode](auto& map) {
        auto it = map.find(fromNode);
        if (it == map.end())
            return;
        auto moved = std::move(it->second);
        // Erased before the target is written, so a move from a node to itself still keeps its
        // data.
        map.erase(it);
        map[toNode] = std::move(moved);
    };
    moveEntry(baseValues_);
    moveEntry(objects_);
    moveEntry(nodeSequences_);
}

void LytAnimationManager::forgetNode(e2d::Node* node)
{
    // Must happen while the node is still alive or before the next run, because running a sequence
    // calls into every key of nodeSequences_. A new node at the same address would also inherit
    // entries left behind.
    baseValues_.erase(node);
    objects_.erase(node);
    nodeSequences_.erase(node);
}

int LytAnimationManager::baseType(e2d::Node* node, const std::string& propertyName) const
{
    // A timeline without the regular property has no stored type; 0 keeps the stored values.
    const e2d::Value& base = getBaseValue(node, propertyName);
    if (base.getType() != e2d::Value::Type::VECTOR || base.asValueVector().size() < 3)
        return 0;
    // The stored shape is [x, y, type], so [10, 20, 1] gives 1.
    return base.asValueVector()[2].asInt();
}

// Only keyframe1's value is used; keyframe0 gives no more than its time. The action starts from
// whatever state the node has at that moment, which is why setFirstFrame has to place the node
// first. Keyframes at 0.5 and 2.0 give a duration of 1.5.
e2d::ActionInterval* LytAnimationManager::getAction(LytKeyframe* keyframe0, LytKeyframe* keyframe1,
                                                    const std::string& propertyName, e2d::Node* node)
{
    // A keyframe earlier than the one before it runs at once rather than backwards.
    float duration = keyframe1->getTime() - (keyframe0 ? keyframe0->getTime() : 0.0f);
    // The negated test also turns a NaN duration into 0.
    if (!(duration > 0.0f))
        duration = 0.0f;
    const e2d::Value& value = keyframe1->getValue();

    if (propertyName == "rotation")
        return LytRotateTo::create(duration, value.asFloat());
    if (propertyName == "rotationX")
        return LytRotateXTo::create(duration, value.asFloat());
    if (propertyName == "rotationY")
        return LytRotateYTo::create(duration, value.asFloat());
    if (propertyName == "opacity")
        return e2d::FadeTo::create(duration, value.asByte());
    if (propertyName == "color")
    {
        const e2d::Color3B color = colorOf(value);
        return e2d::TintTo::create(duration, color.r, color.g, color.b);
    }
    if (propertyName == "visible")
    {
        // Visibility cannot be blended, so the action waits out the whole gap and switches at the
        // keyframe's time. The casts give both branches one type.
        e2d::FiniteTimeAction* change = value.asBool() ? static_cast<e2d::FiniteTimeAction*>(e2d::Show::create())
                                                       : static_cast<e2d::FiniteTimeAction*>(e2d::Hide::create());
        return e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(duration), change);
    }
    if (propertyName == "displayFrame")
    {
        // A missing object or one of another type becomes null here; the wait is still built, and
        // LytSetSpriteFrame reports the null frame when it runs.
        auto* frame = dynamic_cast<e2d::SpriteFrame*>(keyframe1->getObject());
        return e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(duration), LytSetSpriteFrame::create(frame));
    }
    if (propertyName == "position")
    {
        // The keyframe holds only the pair, while the type that says how to read it comes from the
        // node's base value. A node without a parent is measured against the root container size.
        const e2d::Vec2 position = getAbsolutePosition(pairOf(value), baseType(node, propertyName),
                                                       getContainerSize(node->getParent()), propertyName);
        return e2d::MoveTo::create(duration, position);
    }
    if (propertyName == "scale")
    {
        e2d::Vec2 scale = pairOf(value);
        // The resolution factor is applied to the target here because ScaleTo takes final numbers;
        // the immediate path in setAnimatedProperty passes the type to setRelativeScale instead.
        if (baseType(node, propertyName) == static_cast<int>(ScaleType::MultiplyResolution))
            scale = scale * kLytResolutionScale;
        return e2d::ScaleTo::createXY(duration, scale.x, scale.y);
    }
    if (propertyName == "skew")
    {
        const e2d::Vec2 skew = pairOf(value);
        return e2d::SkewTo::create(duration, skew.x, skew.y);
    }
    e2d::log("LytReader: Failed to create animation for property: %s", propertyName.c_str());
    return nullptr;
}

// Wraps an action in the ease its keyframe names. easingOpt matters only to the plain and elastic
// eases; the bounce and back ones ignore it.
e2d::ActionInterval* LytAnimationManager::getEaseAction(e2d::ActionInterval* action, int easingType, float easingOpt)
{
    // The sequences made for "visible" and "displayFrame" pass through unwrapped. They are a wait
    // followed by a switch, and an ease would bend the wait: Instant would make the switch at the
    // start instead of at its keyframe.
    if (!action || dynamic_cast<e2d::Sequence*>(action))
        return action;
    switch (static_cast<EasingType>(easingType))
    {
    case EasingType::Instant:
        return LytEaseInstant::create(action);
    case EasingType::Linear:
        return action;
    case EasingType::EaseIn:
        return e2d::EaseIn::create(action, easingOpt);
    case EasingType::EaseOut:
        return e2d::EaseOut::create(action, easingOpt);
    case EasingType::EaseInOut:
        return e2d::EaseInOut::create(action, easingOpt);
    case EasingType::ElasticIn:
        return e2d::EaseElasticIn::create(action, easingOpt);
    case EasingType::ElasticOut:
        return e2d::EaseElasticOut::create(action, easingOpt);
    case EasingType::ElasticInOut:
        return e2d::EaseElasticInOut::create(action, easingOpt);
    case EasingType::BounceIn:
        return e2d::EaseBounceIn::create(action);
    case EasingType::BounceOut:
        return e2d::EaseBounceOut::create(action);
    case EasingType::BounceInOut:
        return e2d::EaseBounceInOut::create(action);
    case EasingType::BackIn:
        return e2d::EaseBackIn::create(action);
    case EasingType::BackOut:
        return e2d::EaseBackOut::create(action);
    case EasingType::BackInOut:
        return e2d::EaseBackInOut::create(action);
    }
    // An unknown type still animates, with the linear motion of the bare action.
    e2d::log("LytReader: Unknown easing type %d", easingType);
    return action;
}

// Brings one property to a value, either at once or over tween seconds. Only "displayFrame" uses
// the object; the other properties read the value.
void LytAnimationManager::setAnimatedProperty(const std::string& propertyName, e2d::Node* node, const e2d::Value& value,
                                              e2d::Ref* object, float tween)
{
    if (tween > 0.0f)
    {
        // The tween is expressed as a single keyframe at time tween. With no keyframe before it,
        // getAction counts from 0, so a tween of 0.3 gives an action of 0.3 seconds from the
        // node's present state.
        LytKeyframe* keyframe = LytKeyframe::create();
        keyframe->setObject(object);
        keyframe->setValue(value);
        keyframe->setTime(tween);
        keyframe->setEasingType(static_cast<int>(EasingType::Linear));
        if (e2d::ActionInterval* action = getAction(nullptr, keyframe, propertyName, node))
            node->runAction(action);
        return;
    }

    if (propertyName == "position")
    {
        node->setPosition(getAbsolutePosition(pairOf(value), baseType(node, propertyName),
                                              getContainerSize(node->getParent()), propertyName));
    }
    else if (propertyName == "scale")
    {
        const e2d::Vec2 scale = pairOf(value);
        setRelativeScale(node, scale.x, scale.y, baseType(node, propertyName), propertyName);
    }
    else if (propertyName == "skew")
    {
        const e2d::Vec2 skew = pairOf(value);
        node->setSkewX(skew.x);
        node->setSkewY(skew.y);
    }
    else if (propertyName == "rotation")
        node->setRotation(value.asFloat());
    else if (propertyName == "rotationX")
        node->setRotationSkewX(value.asFloat());
    else if (propertyName == "rotationY")
        node->setRotationSkewY(value.asFloat());
    else if (propertyName == "opacity")
        node->setOpacity(value.asByte());
    else if (propertyName == "displayFrame")
    {
        auto* sprite = dynamic_cast<e2d::Sprite*>(node);
        auto* frame = dynamic_cast<e2d::SpriteFrame*>(object);
        if (!sprite || !frame)
        {
            e2d::log("LytReader: displayFrame: %s; nothing shown",
                     sprite ? "no sprite frame" : "the node is no sprite");
            return;
        }
        sprite->setSpriteFrame(frame);
    }
    else if (propertyName == "color")
        node->setColor(colorOf(value));
    else if (propertyName == "visible")
        node->setVisible(value.asBool());
    else
        e2d::log("unsupported property name is %s", propertyName.c_str());
}

// Puts the property where its timeline begins. A timeline without keyframes falls back to the
// stored base value and object, so the property still ends up in a defined state.
void LytAnimationManager::setFirstFrame(e2d::Node* node, LytSequenceProperty* property, float tween)
{
    e2d::Vector<LytKeyframe*>& keyframes = property->getKeyframes();
    if (keyframes.empty())
    {
        setAnimatedProperty(property->getName(), node, getBaseValue(node, property->getName()),
                            getObject(node, property->getName()), tween);
        return;
    }
    LytKeyframe* first = keyframes.at(0);
    setAnimatedProperty(property->getName(), node, first->getValue(), first->getObject(), tween);
}

// Queues the moves between keyframes as one sequence on the node. It relies on setFirstFrame
// having been called with the same tween, since the first keyframe's own value is not applied
// here.
void LytAnimationManager::runPropertyAction(e2d::Node* node, LytSequenceProperty* property, float tween)
{
    e2d::Vector<LytKeyframe*>& keyframes = property->getKeyframes();
    // One keyframe has nothing to move to, and setFirstFrame has already applied it.
    if (keyframes.size() < 2)
        return;
    e2d::Vector<e2d::FiniteTimeAction*> actions;
    // The tween to the first keyframe runs beside this sequence, so the wait covers it as well.
    // Keyframes at 1, 2 and 4 with a tween of 0.5 give a wait of 1.5 and moves of 1 and 2 seconds,
    // ending at 4.5.
    const float delay = keyframes.at(0)->getTime() + tween;
    if (delay > 0.0f)
        actions.pushBack(e2d::DelayTime::create(delay));
    for (ptrdiff_t i = 0; i + 1 < keyframes.size(); ++i)
    {
        LytKeyframe* k0 = keyframes.at(i);
        e2d::ActionInterval* action = getAction(k0, keyframes.at(i + 1), property->getName(), node);
        if (!action)
            continue;
        // The easing belongs to the earlier keyframe and shapes the stretch that follows it; the
        // last keyframe's easing is not used.
        action = getEaseAction(action, k0->getEasingType(), k0->getEasingOpt());
        if (action)
            actions.pushBack(action);
    }
    // Nothing runs when no pair made an action (a lone delay would only pad).
    if (actions.empty() || (actions.size() == 1 && delay > 0.0f))
        return;
    if (e2d::Sequence* sequence = e2d::Sequence::createFromVector(actions))
        node->runAction(sequence);
}

// Starts a sequence from its beginning, replacing whatever runs. Both checks come before any
// action is stopped, so a bad id or a missing root leaves the current sequence running.
void LytAnimationManager::runAnimationsForSequenceIdTweenDuration(int sequenceId, float tweenDuration)
{
    LytSequence* sequence = getSequence(sequenceId);
    if (!sequence)
    {
        e2d::log("LytReader: no sequence with id %d; nothing runs", sequenceId);
        return;
    }
    if (!rootNode_)
    {
        e2d::log("LytReader: no root node; sequence %d does not run", sequenceId);
        return;
    }
    // This also drops the earlier sequence's completion timer and its callback and sound tracks,
    // so they cannot fire during the new one.
    rootNode_->stopAllActions();

    // Copy: a node's actions may not change the map, but stay safe if a callback does.
    const std::map<e2d::Node*, LytNodeTimelines> nodeSequences = nodeSequences_;
    for (const auto& [node, timelines] : nodeSequences)
    {
        // Stops all of the node's actions, including ones started outside this player.
        node->stopAllActions();
        // Names the properties this sequence drives. If the node has no timeline for the sequence
        // the set stays empty, and each of its stored properties goes back to its base.
        std::set<std::string> animated;
        auto seq = timelines.find(sequenceId);
        if (seq != timelines.end())
        {
            for (const auto& [name, property] : seq->second)
            {
                animated.insert(name);
                // The tween to the first frame and the keyframe sequence run side by side. They do
                // not overlap, because the sequence's opening wait includes the tween.
                setFirstFrame(node, property.get(), tweenDuration);
                runPropertyAction(node, property.get(), tweenDuration);
            }
        }
        // Every property this sequence leaves alone returns to its layout value.
        auto bases = baseValues_.find(node);
        if (bases != baseValues_.end())
        {
            // Copied for the same reason as nodeSequences above: a change to baseValues_ during
            // the loop would leave the iterators dangling.
            const std::map<std::string, e2d::Value> values = bases->second;
            for (const auto& [name, value] : values)
            {
                if (!animated.count(name))
                    setAnimatedProperty(name, node, value, nullptr, tweenDuration);
            }
        }
        auto objects = objects_.find(node);
        if (objects != objects_.end())
        {
            // The copy also retains the objects, so they stay alive through the loop even if their
            // entries are replaced.
            const std::map<std::string, LytRetained<e2d::Ref>> held = objects->second;
            for (const auto& [name, object] : held)
            {
                // Object properties such as "displayFrame" have no plain value, so an empty one is
                // passed beside the object.
                if (!animated.count(name))
                    setAnimatedProperty(name, node, e2d::Value(), object.get(), tweenDuration);
            }
        }
    }

    // The tween comes on top of the sequence's own length: 2 seconds with a tween of 0.5 completes
    // after 2.5. The function captures this manager unretained, which holds because releaseRoot
    // stops the root's actions before the manager goes.
    auto* completion =
        e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(sequence->getDuration() + tweenDuration),
                                            e2d::CallFunc::create([this]() { sequenceCompleted(); }));
    rootNode_->runAction(completion);

    // Both tracks run on the root, so they stop together with the completion timer on the next run
    // or when the root is released.
    if (LytSequenceProperty* callbacks = sequence->getCallbackChannel())
    {
        if (e2d::Sequence* action = actionForCallbackChannel(callbacks))
            rootNode_->runAction(action);
    }
    if (LytSequenceProperty* sounds = sequence->getSoundChannel())
    {
        if (e2d::Sequence* action = actionForSoundChannel(sounds))
            rootNode_->runAction(action);
    }
    // An unretained pointer into sequences_, so the sequence must stay in that list while it runs.
    // sequenceCompleted does nothing while this is null.
    runningSequence_ = sequence;
}

// Called by the timer on the root when a sequence has run its length. A sequence that is replaced
// or stopped early does not get here, so its name is not recorded as completed.
void LytAnimationManager::sequenceCompleted()
{
    if (!runningSequence_)
        return;
    // Name and id are taken out before the pointer is cleared, and the pointer is cleared before
    // the chained run, which sets it anew. Clearing it afterwards would wipe out the chained
    // sequence.
    const std::string name = runningSequence_->getName();
    const int chainedId = runningSequence_->getChainedSequenceId();
    runningSequence_ = nullptr;
    lastCompletedSequenceName_ = name;
    // An id of -1 means nothing follows. A chained sequence starts without a tween, and one that
    // chains to itself loops.
    if (chainedId != -1)
        runAnimationsForSequenceIdTweenDuration(chainedId, 0.0f);
}

// Turns the callback keyframes into waits and calls, each value being [name, target type]. Null
// means there is nothing to run.
e2d::Sequence* LytAnimationManager::actionForCallbackChannel(LytSequenceProperty* channel)
{
    float lastTime = 0.0f;
    e2d::Vector<e2d::FiniteTimeAction*> actions;
    for (LytKeyframe* keyframe : channel->getKeyframes())
    {
        // Keyframe times are absolute while a sequence needs gaps: times 0.5, 0.5 and 2 give a
        // wait of 0.5, no wait, then 1.5.
        const float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0.0f)
            actions.pushBack(e2d::DelayTime::create(gap));

        const e2d::Value& value = keyframe->getValue();
        // The wait is already queued, so skipping a malformed keyframe does not pull the later
        // ones forward. The same holds for the other skips in this loop.
        if (value.getType() != e2d::Value::Type::VECTOR || value.asValueVector().size() < 2)
            continue;
        const std::string name = value.asValueVector()[0].asString();
        const int targetType = value.asValueVector()[1].asInt();

        if (deferredBinding_)
        {
            // Deferred files do not resolve names here. The function must have been bound through
            // setCallFunc before the sequence starts; an unbound name is passed over without a
            // log.
            auto it = keyframeCallFuncs_.find(std::to_string(targetType) + ":" + name);
            if (it != keyframeCallFuncs_.end() && it->second.get())
            {
                // A copy is queued so that the bound function stays in the map, unused, for the
                // next run.
                if (auto* copy = it->second.get()->clone())
                    actions.pushBack(copy);
            }
            continue;
        }

        e2d::Ref* target = nullptr;
        if (targetType == static_cast<int>(TargetType::DocumentRoot))
            target = rootNode_;
        else if (targetType == static_cast<int>(TargetType::Owner))
            target = owner_;
        // The cast of a null target gives null, so an unknown target type, an unset owner and a
        // target that cannot resolve names are all dropped by the check below.
        auto* resolver = dynamic_cast<LytSelectorResolver*>(target);
        if (!target || name.empty() || !resolver)
            continue;
        SEL_CallFuncN handler = resolver->onResolveLytCallFuncSelector(target, name);
        if (!handler)
        {
            e2d::log("LytReader: callback \"%s\" resolves to nothing; dropped", name.c_str());
            continue;
        }
        // The function keeps its target alive for as long as the action lives.
        LytRetained<e2d::Ref> held(target);
        // The lambda holds its own retained copy of the target. The handler is given the node the
        // action runs on, which is the root when a sequence starts it.
        actions.pushBack(e2d::CallFuncN::create([held, handler](e2d::Node* node) { (held.get()->*handler)(node); }));
    }
    return actions.empty() ? nullptr : e2d::Sequence::createFromVector(actions);
}

// Same timing as the callback track: each wait is the gap since the previous keyframe, and a
// malformed keyframe keeps its wait but plays nothing.
e2d::Sequence* LytAnimationManager::actionForSoundChannel(LytSequenceProperty* channel)
{
    float lastTime = 0.0f;
    e2d::Vector<e2d::FiniteTimeAction*> actions;
    for (LytKeyframe* keyframe : channel->getKeyframes())
    {
        const float gap = keyframe->getTime() - lastTime;
        lastTime = keyframe->getTime();
        if (gap > 0.0f)
            actions.pushBack(e2d::DelayTime::create(gap));

        const e2d::Value& value = keyframe->getValue();
        // The value must be [file, pitch, pan, gain]; a shorter list is skipped.
        if (value.getType() != e2d::Value::Type::VECTOR || value.asValueVector().size() < 4)
            continue;
        const e2d::ValueVector& sound = value.asValueVector();
        actions.pushBack(
            LytSoundEffect::create(sound[0].asString(), sound[1].asFloat(), sound[2].asFloat(), sound[3].asFloat()));
    }
    return actions.empty() ? nullptr : e2d::Sequence::createFromVector(actions);
}

} // namespace layoutreader
