#include "scene/Scene.h"

#include "core/Director.h"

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
}

bool Scene::init()
{
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Scene::getDescription() const
{
    char text[64];
    snprintf(text, sizeof(text), "<Scene | tag = %d>", tag_);
    return text;
}

} // namespace e2d
