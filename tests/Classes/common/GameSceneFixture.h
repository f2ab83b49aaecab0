#pragma once

#include "Classes/data/RulesFixture.h"
#include "app/CRankingManager.h"
#include "app/CVideoAdManager.h"
#include "audio/AudioSession.h"
#include "audio/CDAudioManager.h"
#include "audio/SimpleAudioEnginePlatform.h"
#include "common/CBaseScene.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowBase.h"
#include "core/AutoreleasePool.h"
#include "core/Configuration.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "platform/E2DDirectorCaller.h"
#include "platform/GLView.h"
#include "platform/GLViewImpl.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "scene/Camera.h"
#include "scene/SpriteFrameCache.h"
#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

// A game scene that records its hooks ("name.onEnter") and runs a function from init and from
// onEnter when given one.
class ProbeScene : public CBaseScene
{
public:
    static ProbeScene* create(const std::string& name, std::vector<std::string>* log = nullptr,
                              std::function<void(ProbeScene*)> onInit = nullptr)
    {
        auto* scene = new (std::nothrow) ProbeScene(name, log);
        if (scene != nullptr)
        {
            scene->onInit_ = std::move(onInit);
            if (scene->init())
            {
                scene->autorelease();
                return scene;
            }
        }
        delete scene;
        return nullptr;
    }
    bool init() override
    {
        if (!CBaseScene::init())
            return false;
        if (onInit_)
            onInit_(this);
        return true;
    }
    void onEnter() override
    {
        record("onEnter");
        CBaseScene::onEnter();
        if (onEnter_)
            onEnter_(this);
    }
    void onEnterTransitionDidFinish() override
    {
        record("onEnterTransitionDidFinish");
        CBaseScene::onEnterTransitionDidFinish();
    }
    void onExit() override
    {
        record("onExit");
        CBaseScene::onExit();
    }
    void onEnterBackground() override { record("onEnterBackground"); }
    void onEnterForeground() override { record("onEnterForeground"); }

    void setOnEnter(std::function<void(ProbeScene*)> onEnter) { onEnter_ = std::move(onEnter); }
    using CBaseScene::setCockpitEnabled;

private:
    ProbeScene(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
    void record(const char* hook)
    {
        if (log_ != nullptr)
            log_->push_back(name_ + "." + hook);
    }

    std::string name_;
    std::vector<std::string>* log_;
    std::function<void(ProbeScene*)> onInit_;
    std::function<void(ProbeScene*)> onEnter_;
};

// The game's rules over fresh save data, the sound manager on the real audio engine, and a Director drawing into the headless GL context with
// the game's 640-point fixed-width design resolution. Frames are stepped by hand.
class GameSceneTest : public RulesTest
{
protected:
    void SetUp() override
    {
        // Made before the save fixture points the caches at its temporary folder, which goes.
        (void)e2d::test::sharedGLContext();
        RulesTest::SetUp();
        if (HasFatalFailure())
            return;
        clearAdRecord();
        e2d::HeadlessGLContext* context = e2d::test::sharedGLContext();
        ASSERT_NE(context, nullptr) << "no headless GL context (EGL surfaceless platform on Mesa)";
        ASSERT_TRUE(context->makeCurrent());
        e2d::Configuration::getInstance()->gatherGPUInfo();
        e2d::RenderState::initialize();
        e2d::GLStateCache::invalidateStateCache();
        e2d::Director::setWallClock([this](e2d::Director::WallTime& out) {
            out = wallTime_;
            return true;
        });
        director_ = e2d::Director::getInstance();
        director_->setOpenGLView(e2d::GLViewImpl::createWithContext(context));
        director_->setProjection(e2d::Director::Projection::_2D);
        director_->getOpenGLView()->setDesignResolutionSize(640, 960, e2d::ResolutionPolicy::FIXED_WIDTH);
    }

    void TearDown() override
    {
        // The toast outlives scenes; its actions belong to this Director.
        CInstantMessageWindow::destroyInstanceForTest();
        // The sound player's fade step is registered with this Director's scheduler.
        CArborSound::destroyInstanceForTest();
        e2daudio::SimpleAudioEnginePlatform::end();
        CDAudioManager::end();
        e2daudio::AudioSession::sharedInstance()->reset();
        CAchievementNotificationManager::destroyInstanceForTest();
        CRankingManager::destroyInstanceForTest();
        CVideoAdManager::destroyInstanceForTest();
        e2d::E2DDirectorCaller::destroy();
        e2d::Camera::visitingCamera = nullptr;
        e2d::Director::getInstance()->purgeDirector();
        e2d::Director::setWallClock({});
        e2d::SpriteFrameCache::destroyInstance();
        e2d::PoolManager::getInstance()->getCurrentPool()->clear();
        // The hiding record lives as long as the windows that hide: with the scenes gone, nothing
        // may be left in it for the next test.
        EXPECT_TRUE(CWindowBase::getNodesHiddenNow().empty()) << "a window outlived its scene";
        e2d::GLProgramStateCache::destroyInstance();
        e2d::GLProgramCache::destroyInstance();
        e2d::RenderState::finalize();
        e2d::GLStateCache::invalidateStateCache();
        e2d::resetDeviceProfile();
        RulesTest::TearDown();
    }

    // One frame, by default 1/60 s after the previous one on the Director's clock.
    void frame(int microseconds = 16667)
    {
        wallTime_.microseconds += microseconds;
        wallTime_.seconds += wallTime_.microseconds / 1000000;
        wallTime_.microseconds %= 1000000;
        director_->mainLoop();
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // Whether node goes out of sight while a plain message stands in the running scene above it,
    // and shows again once the message has closed (at most 4 s on).
    void expectHiddenUnderAMessage(e2d::Node* node)
    {
        ASSERT_TRUE(node->isVisible());
        CMessageWindow* message = CMessageWindow::createInRunningScene();
        ASSERT_NE(message, nullptr);
        message->setup("【通知】", "…", "OK", nullptr);
        message->show(false);
        EXPECT_FALSE(node->isVisible());
        message->onCancelButtonPushed();
        for (int i = 0; i < 240 && !node->isVisible(); ++i)
            frame();
        EXPECT_TRUE(node->isVisible());
    }

    // A touch at a point of the design (origin bottom left), sent through the view as the
    // window sends it, whatever the surface's size.
    enum class Touch
    {
        Begin,
        Move,
        End,
    };
    e2d::Vec2 screenPoint(const e2d::Vec2& design) const
    {
        e2d::GLView* view = director_->getOpenGLView();
        const e2d::Rect& port = view->getViewPortRect();
        return e2d::Vec2(design.x * view->getScaleX() + port.origin.x,
                         view->getFrameSize().height - (design.y * view->getScaleY() + port.origin.y));
    }
    void touchAt(Touch phase, const e2d::Vec2& design)
    {
        e2d::GLView* view = director_->getOpenGLView();
        const e2d::Vec2 screen = screenPoint(design);
        const float xs[] = {screen.x};
        const float ys[] = {screen.y};
        const intptr_t ids[] = {1};
        if (phase == Touch::Begin)
            view->handleTouchesBegin(1, ids, xs, ys);
        else if (phase == Touch::Move)
            view->handleTouchesMove(1, ids, xs, ys);
        else
            view->handleTouchesEnd(1, ids, xs, ys);
    }

    // Runs the scene and draws frames until its enter transition has finished.
    void runScene(e2d::Scene* scene)
    {
        director_->runWithScene(scene);
        frame();
    }

    e2d::Director* director_ = nullptr;
    // Outlives the scenes, which record into it until the Director goes.
    std::vector<std::string> sceneLog_;
    e2d::Director::WallTime wallTime_{1000, 0};
};
