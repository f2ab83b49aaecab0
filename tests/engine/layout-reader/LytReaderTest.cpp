/*
 * Checks how LytReader turns encoded layout documents into node trees, and how it reports input
 * that is cut short, unknown or nested in itself. The tests build a document from records, encode
 * it or write it to resources_, read it back under logOf, and then inspect the tree, the captured
 * log and the animation manager. A recording root and a recording listener append to the shared
 * gEvents list, which SetUp empties before each fixture test. Readers made with new are released
 * by hand, while nodes and loader libraries depend on the autorelease pool. The last two tests
 * cover the loader registry and the path helpers without the fixture.
 */
#include "layout-reader/LytReader.h"

#include "core/AutoreleasePool.h"
#include "core/__Array.h"
#include "layout-reader/LytAnimationManager.h"
#include "layout-reader/LytFile.h"
#include "layout-reader/LytFormat.h"
#include "layout-reader/LytMemberVariableAssigner.h"
#include "layout-reader/LytOutputStream.h"
#include "layout-reader/LytSelectorResolver.h"
#include "layout-reader/NodeLoader.h"
#include "layout-reader/NodeLoaderLibrary.h"
#include "layout-reader/NodeLoaderListener.h"
#include "scene/Sprite.h"
#include "support/LytReaderFixture.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace layoutreader;
using namespace arbor::test;
using namespace arbor::test::lyt;
using P = layoutreader::PropertyType;

namespace {

std::vector<std::string> gEvents; // what the recording classes heard, in order

// A screen-like root that binds its members, takes custom properties, resolves a callback
// and records when it and its children are loaded.
class CRecordingRoot : public e2d::Node,
                       public LytMemberVariableAssigner,
                       public LytSelectorResolver,
                       public NodeLoaderListener
{
public:
    // The node goes to the autorelease pool, so the caller gets a borrowed pointer that lasts
    // until the pool is cleared, unless a parent or another owner retains it.
    static CRecordingRoot* create()
    {
        auto* root = new CRecordingRoot();
        root->init();
        root->autorelease();
        return root;
    }

    // Claims a single name. Returning false for the rest is what makes the reader report a member
    // as bound to nothing, as happens to mpMissing in the binding test.
    bool onAssignLytMemberVariable(e2d::Ref*, const std::string& name, e2d::Node* node) override
    {
        if (name != "mpChild")
            return false;
        mpChild = node;
        return true;
    }
    // Accepts whatever name arrives and stores it by key, so a repeated property replaces the
    // earlier value: score 7 followed by score 8 leaves one entry holding 8.
    bool onAssignLytCustomProperty(e2d::Ref*, const std::string& name, const e2d::Value& value) override
    {
        custom[name] = value;
        return true;
    }
    SEL_MenuHandler onResolveLytMenuItemSelector(e2d::Ref*, const std::string&) override { return nullptr; }
    // The cast turns a method of this class into the engine's general callback type, so the
    // resolved selector must be called on a CRecordingRoot. Other names resolve to null.
    SEL_CallFuncN onResolveLytCallFuncSelector(e2d::Ref*, const std::string& name) override
    {
        return name == "onShown" ? static_cast<SEL_CallFuncN>(&CRecordingRoot::onShown) : nullptr;
    }
    SEL_Control onResolveLytControlSelector(e2d::Ref*, const std::string&) override { return nullptr; }
    // The prefix differs from the one RecordingListener writes, so the event list shows which of
    // the two was notified for a tag.
    void onNodeLoaded(e2d::Node* node, NodeLoader*) override
    {
        gEvents.push_back("root loaded tag " + std::to_string(node->getTag()));
    }

    void onShown(e2d::Node*) { gEvents.push_back("onShown"); }

    e2d::Node* mpChild = nullptr;
    std::map<std::string, e2d::Value> custom;
};

// Replaces just the creation step and leaves property handling to NodeLoader, so common properties
// such as tag are still applied to the node it makes.
class CRecordingRootLoader : public NodeLoader
{
protected:
    e2d::Node* createNode(e2d::Node*, LytReader*) override { return CRecordingRoot::create(); }
};

class RecordingListener : public NodeLoaderListener
{
public:
    void onNodeLoaded(e2d::Node* node, NodeLoader*) override
    {
        gEvents.push_back("loaded tag " + std::to_string(node->getTag()));
    }
};

// Keeps the default loaders beside the recording one because the test documents also contain Node,
// Sprite and LytFile records. The library and its loader rely on the autorelease pool, so a caller
// that clears the pool has to build a new library.
NodeLoaderLibrary* libraryWithRecordingRoot()
{
    NodeLoaderLibrary* library = NodeLoaderLibrary::create();
    library->registerDefaultNodeLoaders();
    auto* loader = new CRecordingRootLoader();
    loader->autorelease();
    library->registerNodeLoader("CRecordingRoot", loader);
    return library;
}

// Tags serve as node identities throughout these tests. The cast picks the 32-bit integer form
// that a P::Integer property carries.
LytPropertyRecord tag(int value)
{
    return prop("tag", P::Integer, int32_t(value));
}

class LytReaderTest : public LytReaderFixture
{
protected:
    // The list is global and outlives a single test, so without the clear the exact comparison of
    // events would depend on which tests ran before.
    void SetUp() override
    {
        LytReaderFixture::SetUp();
        gEvents.clear();
    }
};

} // namespace

// Values are chosen so that a wrong unit shows. The root's size of 100 by 100 has type 1, a
// percentage, and fills the 640 x 960 container. The child's position of 50, 25 has type 4, also a
// percentage: half of 640 is 320 and a quarter of 960 is 240.
TEST_F(LytReaderTest, ReadsTreeWithCommonPropertiesAndRootManager)
{
    LytDocument doc =
        document(node("Node", {prop("contentSize", P::Size, layoutreader::LytTypedPoint{100, 100, 1}), tag(1)},
                      {node("Node", {prop("position", P::Position, layoutreader::LytTypedPoint{50, 25, 4}),
                                     prop("anchorPoint", P::Point, layoutreader::LytPoint{0.5f, 0.25f}),
                                     prop("rotation", P::Degrees, 30.0f), prop("visible", P::Check, false), tag(2)}),
                       node("Sprite", {tag(3)})}));
    e2d::Node* root = read(doc);
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(sameSize(root->getContentSize(), e2d::Size(640, 960)));
    ASSERT_EQ(root->getChildrenCount(), 2);
    e2d::Node* child = root->getChildren().at(0);
    EXPECT_EQ(child->getPosition(), e2d::Vec2(320, 240));
    EXPECT_EQ(child->getAnchorPoint(), e2d::Vec2(0.5f, 0.25f));
    EXPECT_FLOAT_EQ(child->getRotation(), 30.0f);
    EXPECT_FALSE(child->isVisible());
    EXPECT_NE(dynamic_cast<e2d::Sprite*>(root->getChildren().at(1)), nullptr);
    // The animation manager hangs on the root of a read as its user object. An ordinary child
    // carries none, which the next check pins down.
    EXPECT_NE(dynamic_cast<LytAnimationManager*>(root->getUserObject()), nullptr);
    EXPECT_EQ(child->getUserObject(), nullptr);
}

TEST_F(LytReaderTest, FileNamesGetTheLayoutSuffixOnce)
{
    write(resources_, "a.lyti", document(node("Node", {tag(1)})));
    write(resources_, "b.json.lyti", document(node("Node", {tag(2)})));
    struct Case
    {
        const char* name;
        int tag; // 0: nothing read
    };
    // "a.lyti" already ends in the suffix and is used as it is, while "b.json" keeps its own
    // extension and becomes "b.json.lyti". "a.lyti.lyti" also counts as suffixed, so it is looked
    // up unchanged and no such file exists. The empty name reads nothing.
    const Case cases[] = {{"a", 1}, {"a.lyti", 1}, {"b.json", 2}, {"a.lyti.lyti", 0}, {"", 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        e2d::Node* root = nullptr;
        logOf([&] { root = readFile(c.name); });
        if (c.tag == 0)
            EXPECT_EQ(root, nullptr);
        else
        {
            ASSERT_NE(root, nullptr);
            EXPECT_EQ(root->getTag(), c.tag);
        }
    }
    // The message quotes the name after the suffix was added, which shows the lookup used
    // "missing.lyti" and not the name passed in.
    EXPECT_NE(logOf([&] { readFile("missing"); }).find("cannot read layout \"missing.lyti\""), std::string::npos);
}

// The unknown record carries two properties, a child and a timeline. The reader has to consume all
// of them to land on the start of the next sibling; stopping early would garble the node with tag
// 3.
TEST_F(LytReaderTest, RecordWithoutLoaderIsSkippedWithItsChildrenAndSiblingsStayWhole)
{
    LytNodeRecord unknown = node("Mystery",
                                 {prop("position", P::Position, layoutreader::LytTypedPoint{1, 2, 0}),
                                  prop("title", P::String, std::string("x"))},
                                 {node("Node", {tag(9)})});
    animate(unknown, 0, "rotation", P::Degrees, {key(0, 0.0f), key(1, 90.0f)});
    LytDocument doc = document(node("Node", {tag(1)}, {node("Node", {tag(2)}), unknown, node("Node", {tag(3)})}),
                               {sequence(0, "s", 1)});
    e2d::Node* root = nullptr;
    const std::string log = logOf([&] { root = read(doc); });
    EXPECT_NE(log.find("no corresponding node loader for Mystery"), std::string::npos);
    ASSERT_NE(root, nullptr);
    // Neither the unknown node nor its child with tag 9 is added, so the children are tags 2 and 3
    // in their document order. The orphan is not moved up to the parent.
    ASSERT_EQ(root->getChildrenCount(), 2);
    EXPECT_EQ(root->getChildren().at(0)->getTag(), 2);
    EXPECT_EQ(root->getChildren().at(1)->getTag(), 3);

    // With the unknown class at the root there is no parent left to return, so the whole read
    // gives null.
    e2d::Node* none = nullptr;
    logOf([&] { none = read(document(node("Mystery"))); });
    EXPECT_EQ(none, nullptr);
}

// Uses a document with many features at once (member binding, custom property, timeline, sequence
// and callback) so that the cuts fall inside as many kinds of field as possible.
TEST_F(LytReaderTest, FixtureCutAtEveryLengthReadsNothingAndLeaksNothing)
{
    LytNodeRecord child = member(node("Sprite", {prop("position", P::Position, layoutreader::LytTypedPoint{10, 20, 1}),
                                                 prop("opacity", P::Byte, uint8_t(128)), tag(2)}),
                                 "mpChild");
    animate(child, 0, "position", P::Position,
            {key(0, layoutreader::LytPoint{0, 0}), key(1, layoutreader::LytPoint{5, 5})});
    LytDocument doc = document(node("CRecordingRoot", {prop("score", P::Integer, int32_t(7)), tag(1)}, {child}),
                               {sequence(0, "show", 1)}, 0);
    doc.sequences[0].callbacks.push_back({0.5f, "onShown", 1});
    const std::shared_ptr<e2d::Data> whole = encode(doc);
    NodeLoaderLibrary* library = libraryWithRecordingRoot();
    // The bound is strict: sizes from 0 to one byte short of the full data must fail. The complete
    // document is read after the loop, which proves the failures came from the cuts and not from
    // the document itself.
    for (int64_t size = 0; size < whole->getSize(); ++size)
    {
        auto cut = std::make_shared<e2d::Data>();
        cut->copy(whole->getBytes(), size);
        auto* reader = new LytReader(library);
        e2d::Node* root = nullptr;
        const std::string log = logOf([&] { root = reader->readNodeGraphFromData(cut, nullptr, e2d::Size(640, 960)); });
        reader->release();
        EXPECT_EQ(root, nullptr) << "cut at " << size;
        EXPECT_NE(log.find("LytReader: <data>: offset"), std::string::npos) << "cut at " << size;
        // Clearing the pool drops whatever the failed attempt left autoreleased. That includes the
        // loader library, so a new one is needed before the next round.
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        library = libraryWithRecordingRoot();
    }
    EXPECT_NE(read(doc, library), nullptr);
}

TEST_F(LytReaderTest, UnknownPropertyTypeRefusesTheReadWithOneLine)
{
    // A root "Node" whose one property has type code 99, then a child the reader must not reach.
    layoutreader::LytOutputStream out;
    // The bytes are written by hand because the test needs a type code that the record builders
    // have no value for. The order of these writes must match what the reader expects. The two
    // strings form a table, and later fields refer to them by index: 0 is "Node" and 1 is "tag".
    out.writeBytes(kLytMagic, sizeof kLytMagic);
    out.writeUnsigned(kLytVersion);
    out.writeBool(false);
    out.writeUnsigned(2);
    out.writeString("Node");
    out.writeString("tag");
    out.writeUnsigned(0); // sequences
    out.writeSigned(-1);  // auto-play
    out.writeUnsigned(0); // class "Node"
    out.writeUnsigned(0); // member target
    out.writeUnsigned(0); // timelines
    out.writeUnsigned(1); // regular properties
    out.writeUnsigned(0); // extra properties
    // Taken just before the bad code is written, so the expected offset follows the header by
    // itself and needs no change if the lengths ahead of it do.
    const size_t typeAt = out.bytes().size();
    out.writeUnsigned(99);
    out.writeUnsigned(1);
    out.writeByte(0);
    out.writeUnsigned(0); // children
    auto data = std::make_shared<e2d::Data>();
    data->copy(out.bytes().data(), static_cast<int64_t>(out.bytes().size()));

    auto* reader = new LytReader(NodeLoaderLibrary::getInstance());
    e2d::Node* root = nullptr;
    const std::string log = logOf([&] { root = reader->readNodeGraphFromData(data, nullptr, e2d::Size()); });
    reader->release();
    EXPECT_EQ(root, nullptr);
    // Compares the whole log rather than searching it, so a second message after the first failure
    // would also break the test.
    EXPECT_EQ(log, "LytReader: <data>: offset " + std::to_string(typeAt) + ": Unexpected property type: '99'!\n");
}

// The cell hides itself, sits at 5, 5 and lists anchorPoint as an extra property. The
// placeholder's position, rotation, scale and tag must win over the cell's own values, while its
// extra properties apply just where the cell declares the same name.
TEST_F(LytReaderTest, NestedLayoutTakesPlaceholderTransformAndDeclaredOverridesOnly)
{
    LytNodeRecord cellRoot = node("Node", {prop("position", P::Position, layoutreader::LytTypedPoint{5, 5, 0}),
                                           prop("visible", P::Check, false), tag(40)});
    cellRoot.extraProperties = {prop("anchorPoint", P::Point, layoutreader::LytPoint{0, 0})};
    write(resources_, "cell.lyti", document(cellRoot, {sequence(0, "idle", 1)}, 0));

    // The file is named "cell.json" though "cell.lyti" is on disk: for a nested layout the stored
    // extension is dropped before the suffix is added. A direct read of "b.json" keeps it instead.
    LytNodeRecord placeholder =
        node("LytFile",
             {prop("position", P::Position, layoutreader::LytTypedPoint{100, 200, 0}),
              prop("rotation", P::Degrees, 45.0f), prop("scale", P::ScaleLock, layoutreader::LytTypedPoint{2, 3, 0}),
              tag(7), prop("lytFile", P::LytFile, std::string("cell.json"))});
    placeholder.extraProperties = {prop("anchorPoint", P::Point, layoutreader::LytPoint{0.25f, 0.75f}),
                                   prop("skew", P::FloatXY, layoutreader::LytPoint{3, 4})};
    write(resources_, "screen.lyti", document(node("Node", {tag(1)}, {placeholder})));

    e2d::Node* root = readFile("screen");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1);
    e2d::Node* nested = root->getChildren().at(0);
    // The placeholder does not stay in the tree; the root of the cell takes its place among the
    // children.
    EXPECT_EQ(dynamic_cast<LytFile*>(nested), nullptr);
    EXPECT_EQ(nested->getPosition(), e2d::Vec2(100, 200));
    EXPECT_FLOAT_EQ(nested->getRotation(), 45.0f);
    EXPECT_FLOAT_EQ(nested->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(nested->getScaleY(), 3.0f);
    EXPECT_EQ(nested->getTag(), 7);
    // The placeholder sets no visible property, yet the cell's false is overruled, so visibility
    // comes from the placeholder even when it holds the default.
    EXPECT_TRUE(nested->isVisible());
    EXPECT_EQ(nested->getAnchorPoint(), e2d::Vec2(0.25f, 0.75f));
    EXPECT_FLOAT_EQ(nested->getSkewX(), 0.0f); // not declared by the cell
    auto* manager = dynamic_cast<LytAnimationManager*>(nested->getUserObject());
    ASSERT_NE(manager, nullptr);
    // The cell's document names sequence 0 for auto-play, and its own manager runs it. The check
    // after this one shows that the outer root has a different manager.
    EXPECT_EQ(manager->getRunningSequenceName(), "idle");
    EXPECT_NE(root->getUserObject(), manager);
}

// A layout that names itself would recurse without end. The reader drops that record together with
// its child, tag 8, and goes on to the sibling with tag 2.
TEST_F(LytReaderTest, SelfNestingAndNestedRootAreRefused)
{
    write(resources_, "loop.lyti",
          document(node("Node", {tag(1)},
                        {node("LytFile", {prop("lytFile", P::LytFile, std::string("loop"))}, {node("Node", {tag(8)})}),
                         node("Node", {tag(2)})})));
    e2d::Node* root = nullptr;
    std::string log = logOf([&] { root = readFile("loop"); });
    EXPECT_NE(log.find("nests itself"), std::string::npos) << log;
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(root->getChildren().at(0)->getTag(), 2);

    // "leaf" is a valid file here, so the refusal comes from the position of the LytFile record at
    // the root and not from a failed lookup.
    write(resources_, "leaf.lyti", document(node("Node", {tag(3)})));
    log = logOf([&] { root = read(document(node("LytFile", {prop("lytFile", P::LytFile, std::string("leaf"))}))); });
    EXPECT_EQ(root, nullptr);
    EXPECT_NE(log.find("the root record cannot be a LytFile"), std::string::npos) << log;
}

TEST_F(LytReaderTest, BindingGoesThroughTheRootAndLogsWhatNobodyTakes)
{
    RecordingListener listener;
    write(resources_, "inner.lyti", document(node("CRecordingRoot", {tag(30)}, {node("Node", {tag(31)})})));
    LytDocument doc =
        document(node("CRecordingRoot", {prop("score", P::Integer, int32_t(7)), tag(1)},
                      {member(node("Node", {tag(2)}, {node("Node", {tag(3)})}), "mpChild"),
                       member(node("Node", {tag(4)}), "mpMissing"), member(node("Node", {tag(5)}), "mpOwned", 2),
                       node("LytFile", {prop("lytFile", P::LytFile, std::string("inner"))})}));
    // Declared after the document is built, because this local hides the node() helper from here
    // on.
    e2d::Node* node = nullptr;
    const std::string log = logOf([&] { node = read(doc, libraryWithRecordingRoot(), nullptr, &listener); });
    auto* root = dynamic_cast<CRecordingRoot*>(node);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->mpChild, nullptr);
    EXPECT_EQ(root->mpChild->getTag(), 2);
    EXPECT_EQ(root->custom["score"].asInt(), 7);
    EXPECT_NE(log.find("<data>: Node: member \"mpMissing\" is bound to nothing"), std::string::npos) << log;
    EXPECT_NE(log.find("member \"mpOwned\" is bound to nothing"), std::string::npos) << log;
    // Children are reported before their parents, so tag 3 precedes tag 2 and the outer root comes
    // last. The listener also hears tag 31 inside the nested file. Nodes that are listeners
    // themselves, tags 30 and 1, get the call in its place, and the replaced placeholder adds no
    // event.
    const std::vector<std::string> expected = {"loaded tag 3",     "loaded tag 2",  "loaded tag 4",
                                               "loaded tag 5",     "loaded tag 31", "root loaded tag 30",
                                               "root loaded tag 1"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(LytReaderTest, CustomPropertiesReachTheNodeThatAssigns)
{
    LytDocument doc = document(
        node("CRecordingRoot", {prop("score", P::Integer, int32_t(7)), prop("ratio", P::Float, 0.5f),
                                prop("score", P::Integer, int32_t(8)), prop("hint", P::String, std::string("hi")),
                                prop("locked", P::Check, true), tag(1)}));
    auto* root = dynamic_cast<CRecordingRoot*>(read(doc, libraryWithRecordingRoot()));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 1);
    // Five custom properties arrive under four names because score appears twice. The tag is
    // consumed by the loader and does not reach the map, so a count of 5 would mean it leaked
    // through.
    EXPECT_EQ(root->custom.size(), 4u);
    EXPECT_EQ(root->custom["score"].asInt(), 8);
    EXPECT_FLOAT_EQ(root->custom["ratio"].asFloat(), 0.5f);
    EXPECT_EQ(root->custom["hint"].asString(), "hi");
    EXPECT_TRUE(root->custom["locked"].asBool());
}

TEST_F(LytReaderTest, DeferredBindingFileIsLoggedOnceAndBindsNothing)
{
    LytDocument doc =
        document(node("CRecordingRoot", {tag(1)},
                      {member(node("Node", {tag(2)}), "mpChild"), member(node("Node", {tag(3)}), "mpOther", 2)}));
    doc.deferredBinding = true;
    doc.root.controllerName = "Ctl";
    for (auto& child : doc.root.children)
        child.controllerName = "";
    // The reader is held by the test because its outlet names and manager are examined after the
    // read, so the release has to wait until those checks are done.
    auto* reader = new LytReader(libraryWithRecordingRoot());
    e2d::Node* node = nullptr;
    const std::string log =
        logOf([&] { node = reader->readNodeGraphFromData(encode(doc), nullptr, e2d::Size(640, 960)); });
    auto* root = dynamic_cast<CRecordingRoot*>(node);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mpChild, nullptr);
    EXPECT_EQ(reader->getOwnerOutletNames().size(), 1u);
    EXPECT_EQ(reader->getAnimationManager()->getDocumentOutletNames().size(), 1u);
    EXPECT_EQ(reader->getAnimationManager()->getControllerName(), "Ctl");
    reader->release();
    size_t first = log.find("deferred-binding file");
    ASSERT_NE(first, std::string::npos);
    // Searching again from one past the first hit finds a second copy if there is one. Two members
    // are left unbound, so a message per member would fail here.
    EXPECT_EQ(log.find("deferred-binding file", first + 1), std::string::npos);
}

TEST(NodeLoaderLibrary, KeepsTheFirstRegistrationAndTheDefaultOrder)
{
    NodeLoaderLibrary* library = NodeLoaderLibrary::create();
    library->registerDefaultNodeLoaders();
    std::vector<std::string> names;
    for (const auto& entry : library->getNodeLoaders())
        names.push_back(entry.first);
    // The names are not alphabetical, so this comparison also fixes the order in which the
    // registry lists its entries.
    EXPECT_EQ(names, (std::vector<std::string>{"Node", "Layer", "LayerColor", "LayerGradient", "Sprite", "LabelBMFont",
                                               "LabelTTF", "Scale9Sprite", "ScrollView", "LytFile", "Menu",
                                               "MenuItemImage", "ControlButton", "ParticleSystemQuad"}));

    NodeLoader* first = NodeLoader::loader();
    NodeLoader* second = NodeLoader::loader();
    // Registering a taken name leaves the first loader in place. The rejected one stays alive in
    // the autorelease pool, which is why it can be registered further down once the name is free.
    library->registerNodeLoader("C", first);
    library->registerNodeLoader("C", second);
    EXPECT_EQ(library->getNodeLoader("C"), first);
    library->unregisterNodeLoader("C");
    // The repeated call checks that removing an absent name does no harm.
    library->unregisterNodeLoader("C");
    EXPECT_EQ(library->getNodeLoader("C"), nullptr);
    library->registerNodeLoader("C", second);
    EXPECT_EQ(library->getNodeLoader("C"), second);
    // There is no fixture here to tidy up, so the test empties the pool itself, after its last use
    // of the library and loaders.
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
}

TEST(LytReaderPaths, LastComponentAndExtension)
{
    struct Case
    {
        const char* path;
        const char* last;
        const char* stem;
    };
    // Just the last extension goes, so "a.b.c" becomes "a.b". A trailing slash gives an empty last
    // component, and a path without a dot comes back unchanged.
    const Case cases[] = {
        {"a/b/c.png", "c.png", "a/b/c"}, {"c", "c", "c"}, {"a.b.c", "a.b.c", "a.b"}, {"a/", "", "a/"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(LytReader::lastPathComponent(c.path), c.last);
        EXPECT_EQ(LytReader::deletePathExtension(c.path), c.stem);
    }
}
