/*
 * Turns layout bytes into a live node tree, with one reader per file. A top-level read sets up the
 * data and the stream, and readFile then takes the header, string table, sequences and node
 * records in stream order, since later parts need the strings and the binding flag. Each node's
 * loader makes it and parses its properties with the reader at hand. A nested layout gets a child
 * reader that shares the chain of open files, the queue of auto-plays and the manager map.
 * Sequences start, and managers become user objects, only after the top-level read has succeeded.
 */
#include "layout-reader/LytReader.h"

#include "core/Director.h"
#include "core/FileUtils.h"
#include "core/Log.h"
#include "layout-reader/LytAnimationManager.h"
#include "layout-reader/LytDocument.h"
#include "layout-reader/LytFile.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytMemberVariableAssigner.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/NodeLoaderListener.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/Node.h"
#include "scene/SpriteFrame.h"
#include "scene/SpriteFrameCache.h"

#include <algorithm>

#include <functional>

namespace layoutreader {

namespace {

constexpr const char* kLytSuffix = ".lyti";

bool endsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Covers the node and its descendants, so it has to run before the managers are set as user
// objects.
void clearUserObjects(e2d::Node* node)
{
    node->setUserObject(nullptr);
    for (e2d::Node* child : node->getChildren())
        clearUserObjects(child);
}

} // namespace

// What one top-level read and all its nested reads share.
struct LytReader::Shared
{
    // Full paths of the files being read, outermost first: a file met again nests itself.
    std::vector<std::string> filesInProgress;
    // Nested layouts' auto-play sequences, started only once the whole read has succeeded so a
    // refused read leaves no actions behind.
    std::vector<std::pair<LytRetained<LytAnimationManager>, int>> pendingAutoPlays;
};

LytAnimationManagerMap::~LytAnimationManagerMap()
{
    for (auto& entry : entries_)
        entry.second->release();
}

// Keeps one entry per node. The new manager is retained before the old one is released, so
// inserting the same manager again cannot destroy it.
void LytAnimationManagerMap::insert(e2d::Node* node, LytAnimationManager* manager)
{
    manager->retain();
    for (auto& entry : entries_)
    {
        if (entry.first == node)
        {
            entry.second->release();
            entry.second = manager;
            return;
        }
    }
    entries_.emplace_back(node, manager);
}

LytAnimationManager* LytAnimationManagerMap::find(e2d::Node* node) const
{
    for (const auto& entry : entries_)
    {
        if (entry.first == node)
            return entry.second;
    }
    return nullptr;
}

// The shared state and the manager map are made later, by the read calls. The window size is a
// starting value that readNodeGraphFromData replaces with its parentSize.
LytReader::LytReader(NodeLoaderLibrary* library, LytMemberVariableAssigner* memberVariableAssigner,
                     LytSelectorResolver* selectorResolver, NodeLoaderListener* nodeLoaderListener)
    : nodeLoaderLibrary_(library), nodeLoaderListener_(nodeLoaderListener),
      memberVariableAssigner_(memberVariableAssigner), selectorResolver_(selectorResolver)
{
    e2d::safeRetain(nodeLoaderLibrary_);
    animationManager_ = LytAnimationManager::create();
    animationManager_->retain();
    animationManager_->setRootContainerSize(e2d::Director::getInstance()->getWinSize());
}

// Makes the reader of a nested layout. The library, the callbacks, the root path and the shared
// state come from the parent, but the animation manager is new because each file has its own
// sequences and root. The owner, data, stream and manager map are not copied; readNestedLayout
// fills them in.
LytReader::LytReader(const LytReader& parent)
    : e2d::Ref(), loadedSpriteSheets_(parent.loadedSpriteSheets_), nodeLoaderLibrary_(parent.nodeLoaderLibrary_),
      nodeLoaderListener_(parent.nodeLoaderListener_), memberVariableAssigner_(parent.memberVariableAssigner_),
      selectorResolver_(parent.selectorResolver_), lytRootPath_(parent.lytRootPath_), shared_(parent.shared_)
{
    e2d::safeRetain(nodeLoaderLibrary_);
    animationManager_ = LytAnimationManager::create();
    animationManager_->retain();
    animationManager_->setRootContainerSize(e2d::Director::getInstance()->getWinSize());
}

LytReader::~LytReader()
{
    e2d::safeRelease(owner_);
    e2d::safeRelease(animationManager_);
    e2d::safeRelease(nodeLoaderLibrary_);
}

void LytReader::setAnimationManagers(std::shared_ptr<LytAnimationManagerMap> managers)
{
    animationManagers_ = std::move(managers);
}

std::string LytReader::lastPathComponent(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes just the last extension: "a.b.lyt" gives "a.b".
std::string LytReader::deletePathExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

// ---- stream primitives ----

int LytReader::readInt(bool isSigned)
{
    return isSigned ? stream_->readSigned() : static_cast<int>(stream_->readUnsigned());
}

float LytReader::readFloat()
{
    return stream_->readFloat();
}

bool LytReader::readBool()
{
    return stream_->readBool();
}

unsigned char LytReader::readByte()
{
    return stream_->readByte();
}

std::string LytReader::readUTF8()
{
    return stream_->readString();
}

std::string LytReader::readCachedString()
{
    return stream_->readCachedString(stringCache_);
}

// ---- deferred-binding records ----

void LytReader::addOwnerCallbackName(const std::string& name)
{
    ownerCallbackNames_.push_back(name);
}

void LytReader::addOwnerCallbackNode(e2d::Node* node)
{
    if (node)
        ownerCallbackNodes_.pushBack(node);
}

void LytReader::addOwnerCallbackControlEvents(uint32_t events)
{
    ownerCallbackControlEvents_.push_back(e2d::Value(static_cast<int>(events)));
}

// Document records go to this file's animation manager, while owner records stay in the reader,
// from where readNestedLayout may copy them to the enclosing one.
void LytReader::addDocumentCallbackName(const std::string& name)
{
    animationManager_->addDocumentCallbackName(name);
}

void LytReader::addDocumentCallbackNode(e2d::Node* node)
{
    animationManager_->addDocumentCallbackNode(node);
}

void LytReader::addDocumentCallbackControlEvents(uint32_t events)
{
    animationManager_->addDocumentCallbackControlEvents(events);
}

void LytReader::addOwnerOutletName(const std::string& name)
{
    ownerOutletNames_.push_back(name);
}

void LytReader::addOwnerOutletNode(e2d::Node* node)
{
    if (node)
        ownerOutletNodes_.pushBack(node);
}

e2d::ValueVector LytReader::getOwnerCallbackNames() const
{
    e2d::ValueVector names;
    for (const std::string& name : ownerCallbackNames_)
        names.push_back(e2d::Value(name));
    return names;
}

e2d::ValueVector LytReader::getOwnerOutletNames() const
{
    e2d::ValueVector names;
    for (const std::string& name : ownerOutletNames_)
        names.push_back(e2d::Value(name));
    return names;
}

// ---- reading ----

e2d::Node* LytReader::readNodeGraphFromFile(const std::string& fileName)
{
    return readNodeGraphFromFile(fileName, nullptr, e2d::Director::getInstance()->getWinSize());
}

// Takes the name with or without the suffix: "menu" becomes "menu.lyti". An empty name or
// unreadable data gives null before the reader's state has changed.
e2d::Node* LytReader::readNodeGraphFromFile(const std::string& fileName, e2d::Ref* owner, const e2d::Size& parentSize)
{
    if (fileName.empty())
        return nullptr;
    const std::string name = endsWith(fileName, kLytSuffix) ? fileName : fileName + kLytSuffix;
    const std::string path = e2d::FileUtils::getInstance()->fullPathForFilename(name);
    auto data =
        std::make_shared<e2d::Data>(path.empty() ? e2d::Data() : e2d::FileUtils::getInstance()->getDataFromFile(path));
    if (data->isNull())
    {
        e2d::log("LytReader: cannot read layout \"%s\"", name.c_str());
        return nullptr;
    }
    fileName_ = name;
    if (!shared_)
        shared_ = std::make_shared<Shared>();
    // The path stays on the chain during the read, so a nested layout that names this file again
    // is found there and refused.
    shared_->filesInProgress.push_back(path);
    e2d::Node* root = readNodeGraphFromData(std::move(data), owner, parentSize);
    shared_->filesInProgress.pop_back();
    return root;
}

// Reads a layout from memory; the file overload ends here too. After a good read it starts the
// nested auto-plays, then this file's own unless its id is -1, and then attaches the managers to
// their nodes. A null data pointer becomes empty data, which readFile refuses.
e2d::Node* LytReader::readNodeGraphFromData(std::shared_ptr<e2d::Data> data, e2d::Ref* owner,
                                            const e2d::Size& parentSize)
{
    data_ = data ? std::move(data) : std::make_shared<e2d::Data>();
    // The stream borrows its buffer, so data_ has to stay in place as long as the stream is read.
    stream_ = std::make_unique<LytInputStream>(*data_);
    if (owner != owner_)
    {
        e2d::safeRetain(owner);
        e2d::safeRelease(owner_);
        owner_ = owner;
    }
    animationManager_->setRootContainerSize(parentSize);
    animationManager_->setOwner(owner);
    if (!shared_)
        shared_ = std::make_shared<Shared>();

    // Made anew for each top-level read and shared with the nested readers, so it gathers their
    // roots as well as this one.
    animationManagers_ = std::make_shared<LytAnimationManagerMap>();
    e2d::Node* root = readFile(true);
    if (!root)
    {
        // Nested layouts that did read may have queued sequences; dropping the queue keeps them
        // from starting later.
        shared_->pendingAutoPlays.clear();
        return nullptr;
    }

    // Nested layouts start first, in the order they were read; then this file's own.
    auto pending = std::move(shared_->pendingAutoPlays);
    shared_->pendingAutoPlays.clear();
    for (auto& [manager, id] : pending)
        manager.get()->runAnimationsForSequenceIdTweenDuration(id, 0.0f);
    if (animationManager_->getAutoPlaySequenceId() != -1)
        animationManager_->runAnimationsForSequenceIdTweenDuration(animationManager_->getAutoPlaySequenceId(), 0.0f);

    // This comes after readFile, whose cleanup would otherwise erase the user objects again. For a
    // deferred-binding file the pairs are also kept in two parallel lists, so both must grow
    // together.
    for (const auto& [node, manager] : animationManagers_->entries())
    {
        node->setUserObject(manager);
        if (deferredBinding_)
        {
            nodesWithAnimationManagers_.pushBack(node);
            animationManagersForNodes_.pushBack(manager);
        }
    }
    return root;
}

// Logs why the read stopped. The stream's own error wins, with its stored offset; the given reason
// is used only while the stream is still ok. That is why readFile can pass an empty reason after a
// stream failure.
void LytReader::refuse(const char* reason)
{
    const LytError& error = stream_->error();
    if (!stream_->ok())
        e2d::log("LytReader: %s: offset %zu: %s", fileName_.c_str(), error.offset, error.reason.c_str());
    else
        e2d::log("LytReader: %s: offset %zu: %s", fileName_.c_str(), stream_->position(), reason);
}

// Reads one file, top-level or nested, from the header to the root record, and enters the root
// with its manager in the shared map. cleanUp is true only for the top-level read, so the user
// objects are cleared once, over the finished tree with its nested roots.
e2d::Node* LytReader::readFile(bool cleanUp)
{
    if (data_->isNull())
    {
        refuse("no data");
        return nullptr;
    }
    // The short-circuit keeps the stream order and stops at the first part that fails. The
    // sequences come last because they are read with the string table.
    if (!readHeader() || !readLytStringTable(*stream_, stringCache_) || !readSequences())
    {
        refuse("bad header");
        return nullptr;
    }

    bool refused = false;
    e2d::Node* root = readNodeGraph(nullptr, 1, refused);
    // readNodeGraph can return early with this pointer still aimed at its local set, so it is
    // cleared here.
    animatedProps_ = nullptr;
    if (!stream_->ok())
    {
        refuse("");
        return nullptr;
    }
    if (!root)
    {
        // The reason (no loader for the root, a nested root) is already logged.
        return nullptr;
    }
    animationManagers_->insert(root, animationManager_);
    if (cleanUp)
        clearUserObjects(root);
    return root;
}

// The binding flag follows the version and decides whether node records carry a controller name,
// so it must be known before a record is read.
bool LytReader::readHeader()
{
    if (!readLytHeader(*stream_))
        return false;
    deferredBinding_ = stream_->readBool();
    animationManager_->setDeferredBinding(deferredBinding_);
    if (deferredBinding_ && !loggedDeferred_)
    {
        loggedDeferred_ = true;
        e2d::log("LytReader: %s: a deferred-binding file; its members and handlers are recorded, never bound",
                 fileName_.c_str());
    }
    return stream_->ok();
}

// Turns each sequence record into a LytSequence held by this file's animation manager, then reads
// the auto-play id that follows the list. A channel is made only when the record has keyframes for
// it.
bool LytReader::readSequences()
{
    LytInputStream& in = *stream_;
    const uint32_t count = in.readUnsigned();
    if (!in.checkCount(count, kMinSequenceBytes, "sequences"))
        return false;
    for (uint32_t i = 0; i < count && in.ok(); ++i)
    {
        const LytSequenceRecord record = readLytSequence(in, stringCache_);
        if (!in.ok())
            return false;
        LytSequence* sequence = LytSequence::create();
        sequence->setDuration(record.duration);
        sequence->setName(record.name);
        sequence->setSequenceId(static_cast<int>(record.id));
        sequence->setChainedSequenceId(record.chainedId);

        if (!record.callbacks.empty())
        {
            LytSequenceProperty* channel = LytSequenceProperty::create();
            for (const LytCallbackKeyframe& callback : record.callbacks)
            {
                LytKeyframe* keyframe = LytKeyframe::create();
                keyframe->setTime(callback.time);
                // The values are told apart by position: name, then target here; file, pitch, pan
                // and gain for a sound below.
                keyframe->setValue(e2d::Value(
                    e2d::ValueVector{e2d::Value(callback.name), e2d::Value(static_cast<int>(callback.target))}));
                channel->getKeyframes().pushBack(keyframe);
                if (deferredBinding_)
                {
                    // A callback "onDone" with target 1 is recorded as "1:onDone".
                    animationManager_->getKeyframeCallbacks().push_back(
                        e2d::Value(std::to_string(callback.target) + ":" + callback.name));
                }
            }
            sequence->setCallbackChannel(channel);
        }
        if (!record.sounds.empty())
        {
            LytSequenceProperty* channel = LytSequenceProperty::create();
            for (const LytSoundKeyframe& sound : record.sounds)
            {
                LytKeyframe* keyframe = LytKeyframe::create();
                keyframe->setTime(sound.time);
                keyframe->setValue(e2d::Value(e2d::ValueVector{e2d::Value(sound.file), e2d::Value(sound.pitch),
                                                               e2d::Value(sound.pan), e2d::Value(sound.gain)}));
                channel->getKeyframes().pushBack(keyframe);
            }
            sequence->setSoundChannel(channel);
        }
        animationManager_->getSequences().pushBack(sequence);
    }
    animationManager_->setAutoPlaySequenceId(in.readSigned());
    return in.ok();
}

// Reads one keyframe and converts its typed value to an e2d::Value, or to a sprite frame object
// for SpriteFrame. Types without a keyframe value still give a keyframe with time and easing. Null
// means that the stream has failed.
LytKeyframe* LytReader::readKeyframe(int type)
{
    const LytKeyframeRecord record = readLytKeyframe(*stream_, static_cast<PropertyType>(type), stringCache_);
    if (!stream_->ok())
        return nullptr;
    LytKeyframe* keyframe = LytKeyframe::create();
    keyframe->setTime(record.time);
    // The clamp keeps an easing code too large for int from turning negative in the cast.
    keyframe->setEasingType(static_cast<int>(std::min<uint32_t>(record.easing, INT32_MAX)));
    keyframe->setEasingOpt(record.option);

    switch (static_cast<PropertyType>(type))
    {
    case PropertyType::Position:
    case PropertyType::ScaleLock:
    case PropertyType::FloatXY:
    {
        // std::get throws when the variant holds another alternative, so these cases must agree
        // with what readLytKeyframe stores for each type.
        const auto& point = std::get<LytPoint>(record.value);
        keyframe->setValue(e2d::Value(e2d::ValueVector{e2d::Value(point.x), e2d::Value(point.y)}));
        break;
    }
    case PropertyType::Degrees:
        keyframe->setValue(e2d::Value(std::get<float>(record.value)));
        break;
    case PropertyType::Check:
        keyframe->setValue(e2d::Value(std::get<bool>(record.value)));
        break;
    case PropertyType::Byte:
        keyframe->setValue(e2d::Value(std::get<uint8_t>(record.value)));
        break;
    case PropertyType::Color3:
    {
        const auto& color = std::get<LytColor3>(record.value);
        keyframe->setValue(e2d::Value(
            e2d::ValueMap{{"r", e2d::Value(color.r)}, {"g", e2d::Value(color.g)}, {"b", e2d::Value(color.b)}}));
        break;
    }
    case PropertyType::SpriteFrame:
    {
        const auto& names = std::get<LytNamePair>(record.value);
        e2d::SpriteFrame* frame = nullptr;
        // With a first name, the second is looked up as a frame of that sheet. Without one, the
        // second is an image file and the frame covers its whole texture. When both are empty or
        // the image does not load, the keyframe gets a null frame.
        if (!names.first.empty())
        {
            const std::string sheet = lytRootPath_ + names.first;
            e2d::SpriteFrameCache* cache = e2d::SpriteFrameCache::getInstance();
            // insert reports true only for a name not yet in the set, so a sheet already listed is
            // not loaded again.
            if (loadedSpriteSheets_.insert(sheet).second)
                cache->addSpriteFramesWithFile(sheet);
            frame = cache->getSpriteFrameByName(names.second);
        }
        else if (!names.second.empty())
        {
            e2d::Texture2D* texture =
                e2d::Director::getInstance()->getTextureCache()->addImage(lytRootPath_ + names.second);
            if (texture)
            {
                const e2d::Size size = texture->getContentSize();
                frame = e2d::SpriteFrame::createWithTexture(texture, e2d::Rect(0, 0, size.width, size.height));
            }
        }
        keyframe->setObject(frame);
        break;
    }
    default:
        break;
    }
    return keyframe;
}

// Separate from skipNodeRecord because a LytFile record without a nested root is given up after
// its timelines and properties were read, when only the children remain.
void LytReader::skipChildren(int depth)
{
    LytInputStream& in = *stream_;
    const uint32_t children = in.readUnsigned();
    if (!in.checkCount(children, kMinNodeBytes, "children"))
        return;
    for (uint32_t i = 0; i < children && in.ok(); ++i)
        skipNodeRecord(depth + 1, true);
}

// Consumes a node record without making a node, so the parent can go on with the next sibling. It
// follows the same record layout as readNodeGraph, and the two must change together. readClassHead
// is false when the caller has already read the class, controller and member fields.
void LytReader::skipNodeRecord(int depth, bool readClassHead)
{
    LytInputStream& in = *stream_;
    // Skipping recurses too, so it needs the same depth bound as readNodeGraph.
    if (depth > kMaxLytDepth)
    {
        in.fail("node records nested deeper than " + std::to_string(kMaxLytDepth) + " levels");
        return;
    }
    if (readClassHead)
    {
        (void)readCachedString();
        if (deferredBinding_)
            (void)readCachedString();
        if (in.readUnsigned() != 0)
            (void)readCachedString();
    }
    const uint32_t sequences = in.readUnsigned();
    if (!in.checkCount(sequences, kMinTimelineBytes, "animated sequences"))
        return;
    for (uint32_t s = 0; s < sequences && in.ok(); ++s)
    {
        (void)in.readUnsigned();
        const uint32_t properties = in.readUnsigned();
        if (!in.checkCount(properties, kMinAnimatedBytes, "animated properties"))
            return;
        for (uint32_t p = 0; p < properties && in.ok(); ++p)
        {
            (void)readCachedString();
            const PropertyType type = readLytPropertyType(in);
            const uint32_t keyframes = in.readUnsigned();
            if (!in.checkCount(keyframes, kMinKeyframeBytes, "keyframes"))
                return;
            for (uint32_t k = 0; k < keyframes && in.ok(); ++k)
                (void)readLytKeyframe(in, type, stringCache_);
        }
    }
    const uint32_t regular = in.readUnsigned();
    const uint32_t extra = in.readUnsigned();
    // Added in 64 bits, because two 32-bit counts could wrap to a small sum and pass the check.
    // Regular and extra properties share one record layout, so a single loop takes both.
    if (!in.checkCount(uint64_t(regular) + extra, kMinPropertyBytes, "properties"))
        return;
    for (uint64_t i = 0; i < uint64_t(regular) + extra && in.ok(); ++i)
    {
        const PropertyType type = readLytPropertyType(in);
        (void)readCachedString();
        (void)in.readByte();
        if (in.ok())
            (void)readLytPropertyValue(in, type, stringCache_);
    }
    if (in.ok())
        skipChildren(depth);
}

// Connects a node to a named member of the document root or the owner. A deferred-binding file
// only records the pair, and there a target other than the document root counts as the owner.
// Otherwise the target is asked first if it is an assigner, then the reader's own assigner; a
// member that neither takes is logged and the read goes on.
void LytReader::bindMember(e2d::Node* node, uint32_t targetType, const std::string& memberName, const char* className)
{
    if (deferredBinding_)
    {
        if (targetType == static_cast<uint32_t>(TargetType::DocumentRoot))
        {
            animationManager_->addDocumentOutletName(memberName);
            animationManager_->addDocumentOutletNode(node);
        }
        else
        {
            addOwnerOutletName(memberName);
            addOwnerOutletNode(node);
        }
        return;
    }
    e2d::Ref* target = nullptr;
    if (targetType == static_cast<uint32_t>(TargetType::DocumentRoot))
        target = animationManager_->getRootNode();
    else if (targetType == static_cast<uint32_t>(TargetType::Owner))
        target = owner_;
    bool bound = false;
    if (target)
    {
        if (auto* assigner = dynamic_cast<LytMemberVariableAssigner*>(target))
            bound = assigner->onAssignLytMemberVariable(target, memberName, node);
        if (!bound && memberVariableAssigner_)
            bound = memberVariableAssigner_->onAssignLytMemberVariable(target, memberName, node);
    }
    if (!bound)
    {
        e2d::log("LytReader: %s: %s: member \"%s\" is bound to nothing; dropped", fileName_.c_str(), className,
                 memberName.c_str());
    }
}

// Reads one node record with its subtree and returns the node unattached; the caller adds it. Null
// can mean that the stream failed, that refused was set because the root record is a LytFile, or
// that just this record was skipped with the stream in step. A caller therefore tests refused and
// the stream before it passes over a null child.
e2d::Node* LytReader::readNodeGraph(e2d::Node* parent, int depth, bool& refused)
{
    LytInputStream& in = *stream_;
    if (depth > kMaxLytDepth)
    {
        in.fail("node records nested deeper than " + std::to_string(kMaxLytDepth) + " levels");
        return nullptr;
    }
    const std::string className = readCachedString();
    std::string controllerName;
    if (deferredBinding_)
        controllerName = readCachedString();
    const uint32_t memberTarget = in.readUnsigned();
    std::string memberName;
    if (memberTarget != 0)
        memberName = readCachedString();
    if (!in.ok())
        return nullptr;

    NodeLoader* loader = nodeLoaderLibrary_ ? nodeLoaderLibrary_->getNodeLoader(className) : nullptr;
    if (!loader)
    {
        e2d::log("no corresponding node loader for %s", className.c_str());
        // The record and its children are read past, so the parent reads on in step.
        skipNodeRecord(depth, false);
        return nullptr;
    }
    currentClassName_ = className;
    e2d::Node* node = loader->loadNode(parent, this);
    if (!node)
    {
        e2d::log("LytReader: %s: %s: the loader made no node; the record is skipped", fileName_.c_str(),
                 className.c_str());
        skipNodeRecord(depth, false);
        return nullptr;
    }
    // The root is set before members are bound, because bindMember asks the manager for it, even
    // for a member on the root record itself.
    if (!animationManager_->getRootNode())
    {
        animationManager_->setRootNode(node);
        if (deferredBinding_)
            animationManager_->setControllerName(controllerName);
        if (dynamic_cast<LytFile*>(node))
        {
            // A manager rooted on a placeholder that is about to be dropped would drive nothing.
            e2d::log("LytReader: %s: the root record cannot be a LytFile; the layout is refused", fileName_.c_str());
            animationManager_->setRootNode(nullptr);
            refused = true;
            return nullptr;
        }
    }

    // Filled from the timelines, which come before the properties in the record, so the names are
    // complete when parseProperties runs. The set is local: the pointer is cleared before the
    // children are read, as each of them sets its own.
    std::set<std::string> animated;
    animatedProps_ = &animated;

    LytNodeTimelines timelines;
    const uint32_t sequences = in.readUnsigned();
    if (!in.checkCount(sequences, kMinTimelineBytes, "animated sequences"))
        return nullptr;
    for (uint32_t s = 0; s < sequences && in.ok(); ++s)
    {
        const int sequenceId = static_cast<int>(in.readUnsigned());
        const uint32_t properties = in.readUnsigned();
        if (!in.checkCount(properties, kMinAnimatedBytes, "animated properties"))
            return nullptr;
        LytPropertyMap& map = timelines[sequenceId];
        for (uint32_t p = 0; p < properties && in.ok(); ++p)
        {
            LytSequenceProperty* property = LytSequenceProperty::create();
            property->setName(readCachedString());
            property->setType(static_cast<int>(readLytPropertyType(in)));
            animated.insert(property->getName());
            const uint32_t keyframes = in.readUnsigned();
            if (!in.checkCount(keyframes, kMinKeyframeBytes, "keyframes"))
                return nullptr;
            for (uint32_t k = 0; k < keyframes && in.ok(); ++k)
            {
                if (LytKeyframe* keyframe = readKeyframe(property->getType()))
                    property->getKeyframes().pushBack(keyframe);
            }
            // A name met twice in one sequence keeps the later property, while a sequence id met
            // twice adds to the same map.
            map[property->getName()] = LytRetained<LytSequenceProperty>(property);
        }
    }
    if (!in.ok())
        return nullptr;
    if (!timelines.empty())
        animationManager_->addNode(node, timelines);

    if (!loader->parseProperties(node, parent, this) || !in.ok())
        return nullptr;
    currentClassName_ = className;

    bool replaced = false;
    // Swaps the placeholder for the nested root. Position, rotation, scale and tag are carried
    // over, visibility is forced on, and the animations move along so that they drive the node
    // that enters the tree.
    if (auto* placeholder = dynamic_cast<LytFile*>(node))
    {
        e2d::Node* nested = placeholder->getLytFileNode();
        if (!nested)
        {
            // The placeholder will not enter the tree, so the manager must drop the timelines
            // added for it above.
            animatedProps_ = nullptr;
            animationManager_->forgetNode(placeholder);
            e2d::log("LytReader: %s: the nested layout of a LytFile record was not read; the record is skipped",
                     fileName_.c_str());
            skipChildren(depth);
            return nullptr;
        }
        nested->setPosition(placeholder->getPosition());
        nested->setRotation(placeholder->getRotation());
        nested->setScaleX(placeholder->getScaleX());
        nested->setScaleY(placeholder->getScaleY());
        nested->setTag(placeholder->getTag());
        nested->setVisible(true);
        animationManager_->moveAnimationsFromNode(placeholder, nested);
        // The nested root stays in the autorelease pool until its parent takes it.
        placeholder->setLytFileNode(nullptr);
        // From here on, the member, the custom properties and the children of this record apply to
        // the nested root.
        node = nested;
        replaced = true;
    }

    if (memberTarget != 0)
        bindMember(node, memberTarget, memberName, className.c_str());

    if (!deferredBinding_)
    {
        if (auto* assigner = dynamic_cast<LytMemberVariableAssigner*>(node))
        {
            // Properties are offered in the loader's listed order, first to the node and then, if
            // it declines, to the reader's assigner. at() throws for a missing key, so each listed
            // name must be in the map.
            const e2d::ValueMap& custom = loader->getCustomProperties();
            for (const std::string& name : loader->getCustomPropertyOrder())
            {
                const e2d::Value& value = custom.at(name);
                if (!assigner->onAssignLytCustomProperty(node, name, value) && memberVariableAssigner_)
                    memberVariableAssigner_->onAssignLytCustomProperty(node, name, value);
            }
        }
    }
    animatedProps_ = nullptr;

    const uint32_t children = in.readUnsigned();
    if (!in.checkCount(children, kMinNodeBytes, "children"))
        return nullptr;
    for (uint32_t i = 0; i < children && in.ok(); ++i)
    {
        e2d::Node* child = readNodeGraph(node, depth + 1, refused);
        // Tested before the child is used: a merely skipped child is null with the stream in step,
        // and the loop goes on to its sibling.
        if (refused || !in.ok())
            return nullptr;
        if (child)
            node->addChild(child);
    }

    // A nested root already went through this step in its own reader, so it is not reported twice.
    // The node's children are attached by now, but the node itself is not yet in its parent.
    if (!replaced)
    {
        if (auto* listener = dynamic_cast<NodeLoaderListener*>(node))
            listener->onNodeLoaded(node, loader);
        else if (nodeLoaderListener_)
            nodeLoaderListener_->onNodeLoaded(node, loader);
    }
    return node;
}

// Reads the layout that a record names and returns its root, or null when it is refused. The child
// has its own stream, so its failure leaves this one in step. The stored extension is replaced:
// with the root path "ui/", "box.lyt" becomes "ui/box.lyti".
e2d::Node* LytReader::readNestedLayout(const std::string& storedName, e2d::Node* parent)
{
    const std::string name = deletePathExtension(lytRootPath_ + storedName) + kLytSuffix;
    const std::string path = e2d::FileUtils::getInstance()->fullPathForFilename(name);
    if (!shared_)
        shared_ = std::make_shared<Shared>();
    std::vector<std::string>& chain = shared_->filesInProgress;
    // The chain lists just the files being read now, so a layout may appear twice side by side but
    // not inside itself.
    if (!path.empty() && std::find(chain.begin(), chain.end(), path) != chain.end())
    {
        e2d::log("LytReader: %s: layout \"%s\" nests itself; the nested layout is refused", fileName_.c_str(),
                 name.c_str());
        return nullptr;
    }
    // Each file starts its node depth at 1 again, so nesting through files needs its own bound.
    if (chain.size() >= static_cast<size_t>(kMaxLytDepth))
    {
        e2d::log("LytReader: %s: nested layouts deeper than %d; \"%s\" is refused", fileName_.c_str(), kMaxLytDepth,
                 name.c_str());
        return nullptr;
    }
    auto data =
        std::make_shared<e2d::Data>(path.empty() ? e2d::Data() : e2d::FileUtils::getInstance()->getDataFromFile(path));
    if (data->isNull())
    {
        e2d::log("LytReader: %s: cannot read nested layout \"%s\"", fileName_.c_str(), name.c_str());
        return nullptr;
    }

    // The child is filled in directly instead of going through readNodeGraphFromData, which would
    // make a separate manager map and start animations before the outer tree is finished.
    auto* child = new LytReader(*this);
    child->autorelease();
    child->fileName_ = name;
    child->animationManager_->setRootContainerSize(animationManager_->getContainerSize(parent));
    child->data_ = std::move(data);
    child->stream_ = std::make_unique<LytInputStream>(*child->data_);
    if (owner_)
    {
        // The child's destructor releases its owner, so it needs a retain of its own.
        owner_->retain();
        child->owner_ = owner_;
    }
    child->animationManager_->setOwner(owner_);
    child->animationManagers_ = animationManagers_;

    chain.push_back(path);
    e2d::Node* root = child->readFile(false);
    chain.pop_back();
    if (!root)
        return nullptr;

    // Queued with the manager retained, and started by the top-level read. Layouts nested deeper
    // come first in the queue, because their reads end inside this one.
    if (child->animationManager_->getAutoPlaySequenceId() != -1)
    {
        shared_->pendingAutoPlays.emplace_back(LytRetained<LytAnimationManager>(child->animationManager_),
                                               child->animationManager_->getAutoPlaySequenceId());
    }
    // Without an owner, the names and nodes recorded by a deferred-binding child are copied up,
    // level by level, to the outermost reader. Callbacks and outlets are each copied only when
    // both their names and their nodes are non-empty.
    if (deferredBinding_ && child->deferredBinding_ && !child->owner_)
    {
        if (!child->ownerCallbackNames_.empty() && !child->ownerCallbackNodes_.empty())
        {
            for (const std::string& callback : child->ownerCallbackNames_)
                ownerCallbackNames_.push_back(callback);
            for (e2d::Node* callbackNode : child->ownerCallbackNodes_)
                ownerCallbackNodes_.pushBack(callbackNode);
        }
        if (!child->ownerOutletNames_.empty() && !child->ownerOutletNodes_.empty())
        {
            for (const std::string& outlet : child->ownerOutletNames_)
                ownerOutletNames_.push_back(outlet);
            for (e2d::Node* outletNode : child->ownerOutletNodes_)
                ownerOutletNodes_.pushBack(outletNode);
        }
    }
    return root;
}

} // namespace layoutreader
