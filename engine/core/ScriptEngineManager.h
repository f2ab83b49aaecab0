#pragma once

namespace e2d {

class Ref;
class Node;

// The event record a script engine receives. Kind 0 is a node life-cycle event whose data
// is a NodeScriptEvent.
struct ScriptEvent
{
    int kind = 0;
    void* data = nullptr;
};

struct NodeScriptEvent
{
    Node* node = nullptr;
    int* action = nullptr;
};

// What the engine asks of an installed script engine. This system installs none.
class ScriptEngineProtocol
{
public:
    virtual ~ScriptEngineProtocol() = default;
    virtual int getScriptType() const = 0;
    virtual void removeScriptObjectByObject(Ref* object) = 0;
    // Whether the engine handled the event.
    virtual bool sendEvent(const ScriptEvent& event) = 0;
    virtual bool isCalledFromScript() const = 0;
    virtual void setCalledFromScript(bool called) = 0;
};

// The slot for an optional script engine; empty in this system.
class ScriptEngineManager
{
public:
    static ScriptEngineManager* getInstance();
    static void destroyInstance();

    ScriptEngineProtocol* getScriptEngine() const { return scriptEngine_; }
    // Takes ownership; replaces (and destroys) any engine installed before.
    void setScriptEngine(ScriptEngineProtocol* engine);
    void removeScriptEngine();

    // Forward a node life-cycle event. Without an installed engine they send nothing and
    // report the event unhandled.
    static void sendNodeEvent(Node* node, int action);
    static bool sendNodeEventUnlessFromScript(Node* node, int action);
    static bool sendNodeEventOrClearFromScript(Node* node, int action);

    // Called by Ref's destructor: lets the engine drop its script object.
    static void notifyRefDestroyed(Ref* object);

private:
    ScriptEngineManager() = default;
    ~ScriptEngineManager();

    static ScriptEngineProtocol* installedEngine();

    ScriptEngineProtocol* scriptEngine_ = nullptr;  // owned
};

} // namespace e2d
