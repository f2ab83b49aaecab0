#include "scene/Scene.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerCustom.h"
#include "renderer/FrameBuffer.h"
#include "renderer/Renderer.h"
#include "scene/Camera.h"

#include <algorithm>

#include <cstdio>
#include <new>

namespace e2d {

Scene* Scene::create()
{
    Scene* scene = new (std::nothrow) Scene();
    if (scene && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene::Scene()
{
    // A scene scales and rotates about its centre and is placed by its lower-left corner.
    ignoreAnchorPointForPosition_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    cameraOrderDirty_ = true;

    defaultCamera_ = Camera::create();
    if (defaultCamera_)
        addChild(defaultCamera_);

    // The node's own (retained) dispatcher: a scene may outlive the Director that made it.
    if (EventDispatcher* dispatcher = eventDispatcher_)
    {
        projectionChangedListener_ = dispatcher->addCustomEventListener(
            Director::EVENT_PROJECTION_CHANGED, [this](EventCustom* event) { onProjectionChanged(event); });
        safeRetain(projectionChangedListener_);
    }
}

Scene::~Scene()
{
    // Every physics and navigation slot is null in this engine: nothing to delete or release.
    if (projectionChangedListener_)
    {
        if (eventDispatcher_)
            eventDispatcher_->removeEventListener(projectionChangedListener_);
        safeReleaseNull(projectionChangedListener_);
    }
}

bool Scene::init()
{
    setContentSize(director_->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "<Scene | tag = %d>", tag_);
    return text;
}

void Scene::onProjectionChanged(EventCustom* /*event*/)
{
    if (defaultCamera_)
        defaultCamera_->initDefault();
}

void Scene::addChildWithTag(Node* child, int localZOrder, int tag)
{
    Node::addChildWithTag(child, localZOrder, tag);
    addChildToPhysicsWorld(child);
}

void Scene::addChildWithName(Node* child, int localZOrder, const std::string& name)
{
    Node::addChildWithName(child, localZOrder, name);
    addChildToPhysicsWorld(child);
}

void Scene::addChildToPhysicsWorld(Node* /*child*/)
{
    // Only a scene with a physics world adopts bodies, and no scene here has one.
}

void Scene::removeAllChildren()
{
    Camera* camera = defaultCamera_;
    safeRetain(camera);
    Node::removeAllChildrenWithCleanup(true);
    if (camera)
    {
        addChild(camera);
        camera->release();
    }
}

void Scene::updatePhysicsAndNavigation(float /*delta*/)
{
    // The physics worlds and the navigation mesh would step here; none exists in this engine.
}

void Scene::render(Renderer* renderer)
{
    const Mat4 transform = getNodeToParentTransform();

    if (cameraOrderDirty_)
    {
        std::stable_sort(cameras_.begin(), cameras_.end(),
                         [](const Camera* a, const Camera* b) { return a->getRenderOrder() < b->getRenderOrder(); });
        cameraOrderDirty_ = false;
    }

    // A copy: a camera leaving during the visit must not shift the walk.
    const std::vector<Camera*> cameras = cameras_;
    for (Camera* camera : cameras)
    {
        if (!camera->isVisible())
            continue;
        Camera::visitingCamera = camera;

        director_->pushMatrix(Director::MatrixStackType::PROJECTION);
        director_->loadMatrix(Director::MatrixStackType::PROJECTION, camera->getViewProjectionMatrix());
        camera->apply();
        camera->clearBackground();
        renderer->beginCulling(camera, camera->getViewProjectionMatrix());
        visit(renderer, transform, 0);
        renderer->endCulling();
        renderer->render();
        director_->popMatrix(Director::MatrixStackType::PROJECTION);
    }

    Camera::visitingCamera = nullptr;
    experimental::FrameBuffer::applyDefaultFBO();
}

} // namespace e2d
