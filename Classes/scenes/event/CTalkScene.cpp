/*
 * Plays one talk through the event scene it inherits from: setup() passes on the talk's number and
 * the finish callback, and onFinish() starts the Arbor music, runs the callback if there is one,
 * then fades back to the previous scene.
 */
#include "scenes/event/CTalkScene.h"

#include "app/Analytics.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabaseTalk.h"

#include <new>
#include <utility>

CTalkScene* CTalkScene::create()
{
    auto* scene = new (std::nothrow) CTalkScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

void CTalkScene::setup(const CTalkData& talk, std::function<void()> finishCallback)
{
    setEvent(static_cast<int>(talk.eventNo), 0, std::move(finishCallback));
    trackEvent("对话", "播放", talk.title, 1);
}

void CTalkScene::onFinish()
{
    CArborSound::playBgm(CArborSound::Bgm::Arbor);
    if (const std::function<void()>& callback = getFinishCallback())
    {
        callback();
    }
    popSceneWithFade(e2d::Color3B(0, 0, 0), 0.5f);
}
