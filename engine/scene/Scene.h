#pragma once

#include "scene/Node.h"

#include <vector>

// The root of a screen's node tree, the unit the Director runs. It makes a default camera as its
// first child and draws itself once per camera that has entered it, in camera order. The physics
// and navigation slots are never filled in this engine, so their steps do nothing.

namespace e2d {

class Camera;
class EventCustom;
class EventListenerCustom;
class NavMesh;
class Physics3DWorld;

class Scene : public Node
{
public:
    // Autoreleased; null on failure.
    static Scene* create();

    ~Scene() override;

    std::string getDescription() const override;
    // Sizes the scene to the Director's window.
    bool init() override;

    void addChildWithTag(Node* child, int localZOrder, int tag) override;
    void addChildWithName(Node* child, int localZOrder, const std::string& name) override;
    // Keeps the default camera.
    void removeAllChildren() override;

    // Draws the scene once per visible camera; the Director's frame calls it.
    void render(Renderer* renderer);
    // Steps the physics worlds and the navigation mesh when present.
    void updatePhysicsAndNavigation(float delta);
    // Re-initialises the default camera for the Director's projection.
    void onProjectionChanged(EventCustom* event);

    // The cameras that have entered, in the order they entered until the next render sorts them.
    const std::vector<Camera*>& getCameras() const { return cameras_; }
    Camera* getDefaultCamera() const { return defaultCamera_; }
    void setCameraOrderDirty() { cameraOrderDirty_ = true; }

    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_; }
    NavMesh* getNavMesh() const { return navMesh_; }
    // Adds the subtree's bodies to the physics world; nothing without one.
    void addChildToPhysicsWorld(Node* child);

protected:
    Scene();

private:
    friend class Camera;

    std::vector<Camera*> cameras_;    // not retained; each camera adds and removes itself
    Camera* defaultCamera_ = nullptr; // retained as a child
    bool cameraOrderDirty_ = true;
    EventListenerCustom* projectionChangedListener_ = nullptr; // retained
    // Nothing in this engine creates these; they stay null.
    PhysicsWorld* physicsWorld_ = nullptr;     // owned
    Physics3DWorld* physics3DWorld_ = nullptr; // retained
    Camera* physics3DDebugCamera_ = nullptr;   // retained
    NavMesh* navMesh_ = nullptr;               // retained
    Camera* navMeshDebugCamera_ = nullptr;     // retained
};

} // namespace e2d
