/*
 * Checks how the script engine manager passes work to an installed engine, using a fake engine
 * that notes each dropped object and each event action in a shared record. Each test installs a
 * fake or runs with no engine, triggers a Ref destructor or a node event through the static
 * senders, then compares the record. The manager is a process-wide singleton, so the fixture
 * destroys it after each test.
 */
#include "core/ScriptEngineManager.h"

#include "core/Ref.h"

#include <gtest/gtest.h>

#include <vector>

using e2d::ScriptEngineManager;

namespace {

// Lives in the fixture rather than the engine, so `destroyed` can still be read once the engine
// itself is gone.
struct EngineRecord
{
    std::vector<const e2d::Ref*> droppedObjects;
    std::vector<int> sentActions;
    bool destroyed = false;
};

// A script engine that records what the engine core asks of it.
class RecordingScriptEngine : public e2d::ScriptEngineProtocol
{
public:
    RecordingScriptEngine(EngineRecord& record, int type, bool handles)
        : record_(record), type_(type), handles_(handles)
    {
    }
    ~RecordingScriptEngine() override { record_.destroyed = true; }

    int getScriptType() const override { return type_; }
    // The object is already inside its destructor here, so the pointer is kept for comparison only
    // and must not be dereferenced.
    void removeScriptObjectByObject(e2d::Ref* object) override { record_.droppedObjects.push_back(object); }
    bool sendEvent(const e2d::ScriptEvent& event) override
    {
        EXPECT_EQ(event.kind, 0);
        const auto* data = static_cast<const e2d::NodeScriptEvent*>(event.data);
        // Copies the action value, because `data` points at storage owned by the sender.
        record_.sentActions.push_back(*data->action);
        return handles_;
    }
    bool isCalledFromScript() const override { return calledFromScript_; }
    void setCalledFromScript(bool called) override { calledFromScript_ = called; }

private:
    EngineRecord& record_;
    int type_;
    bool handles_;
    bool calledFromScript_ = false;
};

class PlainRef : public e2d::Ref
{
};

class ScriptEngineManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { ScriptEngineManager::destroyInstance(); }

    RecordingScriptEngine* install(int type, bool handles = true)
    {
        auto* engine = new RecordingScriptEngine(record_, type, handles);
        // The manager owns the engine from here; destroyInstance() deletes it, which also ends the
        // life of the returned pointer.
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        return engine;
    }

    EngineRecord record_;
};

} // namespace

TEST_F(ScriptEngineManagerTest, RefDestructorAsksTheEngineOnlyForMarkedObjectsOrScriptKind2)
{
    struct Case
    {
        const char* name;
        int scriptType;
        int scriptId;
        bool dropped;
    };
    const Case kCases[] = {
        {"unmarked object, kind 1", 1, 0, false},
        {"marked object, kind 1", 1, 7, true},
        {"unmarked object, kind 2", 2, 0, true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        record_ = EngineRecord{};
        install(c.scriptType);
        auto* object = new PlainRef();
        object->scriptId_ = c.scriptId;
        // release() drops the sole reference and deletes the object, so its address must be saved
        // beforehand.
        const e2d::Ref* address = object;
        object->release();
        EXPECT_EQ(record_.droppedObjects,
                  c.dropped ? std::vector<const e2d::Ref*>{address} : std::vector<const e2d::Ref*>{});
        ScriptEngineManager::destroyInstance();
        EXPECT_TRUE(record_.destroyed);
    }
}

TEST_F(ScriptEngineManagerTest, NodeEventsRespectTheCalledFromScriptFlag)
{
    RecordingScriptEngine* engine = install(1, true);

    engine->setCalledFromScript(true);
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventUnlessFromScript(nullptr, 1));
    EXPECT_TRUE(engine->isCalledFromScript());
    // Both senders suppress the event while the flag is set, but the first leaves the flag alone
    // and this one clears it.
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventOrClearFromScript(nullptr, 2));
    EXPECT_FALSE(engine->isCalledFromScript());
    EXPECT_TRUE(record_.sentActions.empty());

    EXPECT_TRUE(ScriptEngineManager::sendNodeEventUnlessFromScript(nullptr, 3));
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventOrClearFromScript(nullptr, 4));
    engine->setCalledFromScript(true);
    ScriptEngineManager::sendNodeEvent(nullptr, 5);
    // Actions 1 and 2 were suppressed; 5 arrives with the flag set because sendNodeEvent() ignores
    // it.
    EXPECT_EQ(record_.sentActions, (std::vector<int>{3, 4, 5}));
}

TEST_F(ScriptEngineManagerTest, NodeEventsWithoutAnEngineAreUnhandled)
{
    ASSERT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), nullptr);
    ScriptEngineManager::sendNodeEvent(nullptr, 1);
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventUnlessFromScript(nullptr, 1));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventOrClearFromScript(nullptr, 1));
}
