#pragma once

#include "core/Data.h"
#include "core/Ref.h"
#include "core/Value.h"
#include "core/Vector.h"
#include "layout-reader/LytAnimationManager.h"
#include "layout-reader/LytInputStream.h"
#include "math/Size.h"
#include "scene/Node.h"

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layoutreader {

class LytMemberVariableAssigner;
class LytSelectorResolver;
class NodeLoader;
class NodeLoaderLibrary;
class NodeLoaderListener;

// Each loaded layout file's root and its timeline player, in the order the files finished.
// Shared by a reader and the readers of its nested layouts; retains the managers.
class LytAnimationManagerMap
{
public:
    LytAnimationManagerMap() = default;
    LytAnimationManagerMap(const LytAnimationManagerMap&) = delete;
    LytAnimationManagerMap& operator=(const LytAnimationManagerMap&) = delete;
    ~LytAnimationManagerMap();

    // Retains the manager; a node already present gets the new manager.
    void insert(e2d::Node* node, LytAnimationManager* manager);
    LytAnimationManager* find(e2d::Node* node) const;
    const std::vector<std::pair<e2d::Node*, LytAnimationManager*>>& entries() const { return entries_; }

private:
    std::vector<std::pair<e2d::Node*, LytAnimationManager*>> entries_; // managers retained
};

// Turns a ".lyti" layout into a node tree: looks every record's class up in the loader library,
// embeds nested layouts, builds the timelines, binds named nodes and handlers. A stream that
// goes wrong anywhere refuses the whole read with one log line; the caller never gets half a tree.
// One reader serves one top-level read.
class LytReader : public e2d::Ref
{
public:
    // Any of the last three may be null. The library is retained.
    LytReader(NodeLoaderLibrary* library, LytMemberVariableAssigner* memberVariableAssigner = nullptr,
              LytSelectorResolver* selectorResolver = nullptr, NodeLoaderListener* nodeLoaderListener = nullptr);
    // A reader for a nested layout: the parent's library, binders, root path and loaded sheets,
    // a fresh manager.
    LytReader(const LytReader& parent);
    ~LytReader() override;

    // The resolution scale the stored scaled values are multiplied by; always 1.
    static float getResolutionScale() { return 1.0f; }

    e2d::Node* readNodeGraphFromFile(const std::string& fileName);
    // The root of an autoreleased tree, or null.
    e2d::Node* readNodeGraphFromFile(const std::string& fileName, e2d::Ref* owner, const e2d::Size& parentSize);
    e2d::Node* readNodeGraphFromData(std::shared_ptr<e2d::Data> data, e2d::Ref* owner, const e2d::Size& parentSize);

    LytAnimationManager* getAnimationManager() const { return animationManager_; }
    std::shared_ptr<LytAnimationManagerMap> getAnimationManagers() const { return animationManagers_; }
    void setAnimationManagers(std::shared_ptr<LytAnimationManagerMap> managers);
    // The properties animated on the node being read; null outside a node record.
    std::set<std::string>* getAnimatedProperties() { return animatedProps_; }
    std::set<std::string>& getLoadedSpriteSheets() { return loadedSpriteSheets_; }
    e2d::Ref* getOwner() const { return owner_; }
    LytSelectorResolver* getLytSelectorResolver() const { return selectorResolver_; }
    LytMemberVariableAssigner* getLytMemberVariableAssigner() const { return memberVariableAssigner_; }
    const std::string& getLytRootPath() const { return lytRootPath_; }
    void setLytRootPath(const std::string& path) { lytRootPath_ = path; }
    bool isDeferredBinding() const { return deferredBinding_; }
    // For log lines: the file being read ("<data>" without one) and the class of its current record.
    const std::string& getFileName() const { return fileName_; }
    const std::string& getCurrentClassName() const { return currentClassName_; }

    // The stream primitives; after a failure each gives zero and the read is refused.
    int readInt(bool isSigned);
    float readFloat();
    bool readBool();
    unsigned char readByte();
    std::string readUTF8();
    std::string readCachedString();
    LytInputStream& getStream() { return *stream_; }

    void addOwnerCallbackName(const std::string& name);
    void addOwnerCallbackNode(e2d::Node* node);
    void addOwnerCallbackControlEvents(uint32_t events);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(e2d::Node* node);
    void addDocumentCallbackControlEvents(uint32_t events);
    void addOwnerOutletName(const std::string& name);
    // A null node is not added.
    void addOwnerOutletNode(e2d::Node* node);
    e2d::ValueVector getOwnerCallbackNames() const;
    e2d::Vector<e2d::Node*>& getOwnerCallbackNodes() { return ownerCallbackNodes_; }
    e2d::ValueVector getOwnerCallbackControlEvents() const { return ownerCallbackControlEvents_; }
    e2d::ValueVector getOwnerOutletNames() const;
    e2d::Vector<e2d::Node*>& getOwnerOutletNodes() { return ownerOutletNodes_; }
    e2d::Vector<e2d::Node*>& getNodesWithAnimationManagers() { return nodesWithAnimationManagers_; }
    e2d::Vector<LytAnimationManager*>& getAnimationManagersForNodes() { return animationManagersForNodes_; }

    static std::string lastPathComponent(const std::string& path);
    static std::string deletePathExtension(const std::string& path);

    // Reads the nested layout a LytFile property names, for the node record whose parent is
    // given: null (logged) when it is missing, broken or already being read further up.
    e2d::Node* readNestedLayout(const std::string& storedName, e2d::Node* parent);

private:
    struct Shared; // what a top-level read and its nested reads share

    // The root, or null (logged) when the file is refused.
    e2d::Node* readFile(bool cleanUp);
    bool readHeader();
    bool readSequences();
    bool readCallbackKeyframe(class LytSequenceProperty* channel);
    e2d::Node* readNodeGraph(e2d::Node* parent, int depth, bool& refused);
    // Reads a record without a node, keeping the stream in step.
    void skipNodeRecord(int depth, bool readClassHead);
    void skipChildren(int depth);
    class LytKeyframe* readKeyframe(int type);
    void bindMember(e2d::Node* node, uint32_t targetType, const std::string& memberName, const char* className);
    void refuse(const char* reason);

    std::shared_ptr<e2d::Data> data_;
    std::unique_ptr<LytInputStream> stream_;
    std::vector<std::string> stringCache_;
    std::set<std::string> loadedSpriteSheets_;
    e2d::Ref* owner_ = nullptr;                       // retained
    LytAnimationManager* animationManager_ = nullptr; // retained
    std::shared_ptr<LytAnimationManagerMap> animationManagers_;
    std::set<std::string>* animatedProps_ = nullptr; // exists only while one record is read
    NodeLoaderLibrary* nodeLoaderLibrary_ = nullptr; // retained
    NodeLoaderListener* nodeLoaderListener_ = nullptr;
    LytMemberVariableAssigner* memberVariableAssigner_ = nullptr;
    LytSelectorResolver* selectorResolver_ = nullptr;
    std::vector<std::string> ownerOutletNames_;
    e2d::Vector<e2d::Node*> ownerOutletNodes_;
    e2d::Vector<e2d::Node*> nodesWithAnimationManagers_;
    e2d::Vector<LytAnimationManager*> animationManagersForNodes_;
    std::vector<std::string> ownerCallbackNames_;
    e2d::Vector<e2d::Node*> ownerCallbackNodes_;
    e2d::ValueVector ownerCallbackControlEvents_;
    std::string lytRootPath_;
    bool deferredBinding_ = false;
    std::string fileName_ = "<data>"; // for log lines
    std::string currentClassName_;
    std::shared_ptr<Shared> shared_;
    bool loggedDeferred_ = false;
};

} // namespace layoutreader
