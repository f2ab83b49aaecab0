#include "scenes/title/CTitleScene.h"

#include "app/Analytics.h"
#include "app/PlatformBridge.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerKeyboard.h"

#include <new>

CTitleScene* CTitleScene::create()
{
    auto* scene = new (std::nothrow) CTitleScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CTitleScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    trackScreenView("标题画面");
    if (e2d::EventListenerKeyboard* keys = e2d::EventListenerKeyboard::create())
    {
        keys->onKeyReleased = [](e2d::EventKeyboard::KeyCode code, e2d::Event*) {
            if (code == e2d::EventKeyboard::KeyCode::KEY_BACK)
            {
                handleBackKey();
            }
        };
        e2d::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
    }
    return true;
}

void CTitleScene::onEnter()
{
    CBaseScene::onEnter();
    onTitleSceneEnter();
}

void CTitleScene::onExit()
{
    CBaseScene::onExit();
    onTitleSceneExit();
}

void CTitleScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    CArborSound::playBgm(CArborSound::Bgm::Main2);
}
