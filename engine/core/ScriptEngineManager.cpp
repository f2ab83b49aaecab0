/*
 * Holds at most one script engine behind a lazily created manager and passes it node events and
 * notices of destroyed Refs. The event senders reach the engine through installedEngine, which
 * creates the manager on first use, while the destruction notice only looks at an existing one.
 * Installing, replacing and removing all end in deleting the old engine, since the manager owns
 * it.
 */
#include "core/ScriptEngineManager.h"

#include "core/Ref.h"

#include <new>

namespace e2d {

namespace {

ScriptEngineManager* gScriptEngineManager = nullptr;

bool dispatchNodeEvent(ScriptEngineProtocol* engine, Node* node, int action)
{
    // Both the record and the action it points to live on this call's stack, so they are valid
    // only until sendEvent returns.
    NodeScriptEvent data{node, &action};
    return engine->sendEvent(ScriptEvent{0, &data});
}

} // namespace

ScriptEngineManager* ScriptEngineManager::getInstance()
{
    if (!gScriptEngineManager)
        gScriptEngineManager = new (std::nothrow) ScriptEngineManager();
    return gScriptEngineManager;
}

void ScriptEngineManager::destroyInstance()
{
    delete gScriptEngineManager;
    gScriptEngineManager = nullptr;
}

ScriptEngineManager::~ScriptEngineManager()
{
    removeScriptEngine();
}

void ScriptEngineManager::setScriptEngine(ScriptEngineProtocol* engine)
{
    // Without this check, reinstalling the current engine would delete it and then store the
    // dangling pointer.
    if (engine == scriptEngine_)
        return;
    removeScriptEngine();
    scriptEngine_ = engine;
}

void ScriptEngineManager::removeScriptEngine()
{
    delete scriptEngine_;
    scriptEngine_ = nullptr;
}

ScriptEngineProtocol* ScriptEngineManager::installedEngine()
{
    ScriptEngineManager* manager = getInstance();
    return manager ? manager->scriptEngine_ : nullptr;
}

void ScriptEngineManager::sendNodeEvent(Node* node, int action)
{
    if (ScriptEngineProtocol* engine = installedEngine())
        dispatchNodeEvent(engine, node, action);
}

bool ScriptEngineManager::sendNodeEventUnlessFromScript(Node* node, int action)
{
    ScriptEngineProtocol* engine = installedEngine();
    if (!engine || engine->isCalledFromScript())
        return false;
    return dispatchNodeEvent(engine, node, action);
}

bool ScriptEngineManager::sendNodeEventOrClearFromScript(Node* node, int action)
{
    ScriptEngineProtocol* engine = installedEngine();
    if (!engine)
        return false;
    if (engine->isCalledFromScript())
    {
        // The flag is used up here: this event is dropped, and the next one is forwarded unless
        // the flag is set again.
        engine->setCalledFromScript(false);
        return false;
    }
    return dispatchNodeEvent(engine, node, action);
}

void ScriptEngineManager::notifyRefDestroyed(Ref* object)
{
    // Reading the global instead of calling getInstance keeps a Ref that dies after
    // destroyInstance from creating a new manager.
    if (!gScriptEngineManager || !gScriptEngineManager->scriptEngine_)
        return;
    ScriptEngineProtocol* engine = gScriptEngineManager->scriptEngine_;
    // An object with script id 0 is reported only to an engine of type 2; a nonzero id is reported
    // to any type.
    if (object->scriptId_ != 0 || engine->getScriptType() == 2)
        engine->removeScriptObjectByObject(object);
}

} // namespace e2d
