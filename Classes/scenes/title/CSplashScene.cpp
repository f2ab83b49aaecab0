/*
 * Brings the game up behind a launch image and then hands over to the title. init only puts the
 * image on screen and sets a very short timer; the heavy loading waits until the enter transition
 * is done, so the player sees the image while the main thread is blocked. The loading ends by
 * scheduling the per-frame update, which runs the timer out and starts the fade.
 */
#include "scenes/title/CSplashScene.h"

#include "app/CArborServerSystem.h"
#include "app/CVideoAdManager.h"
#include "app/PlatformBridge.h"
#include "common/CommonDefines.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "scene/ActionInstants.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"
#include "scenes/title/CTitleScene.h"

#include <new>

CSplashScene* CSplashScene::create()
{
    auto* scene = new (std::nothrow) CSplashScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    // Reached with a null pointer or a scene whose init failed; deleting null does nothing, so one
    // path serves both.
    delete scene;
    return nullptr;
}

bool CSplashScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    // A missing launch image is tolerated: the scene then loads behind an empty screen.
    if (e2d::Sprite* launch = e2d::Sprite::create("Default-568@2x.png"))
    {
        launch->setPosition(e2d::Vec2(getScreenHalfWidth(), getScreenHalfHeight()));
        addChild(launch);
    }
    // One millisecond, so the first ordinary frame after the loading already completes it.
    timer.duration = 0.001f;
    return true;
}

void CSplashScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
    // On the next frame, with the launch image already on screen.
    runAction(e2d::CallFunc::create([this] { load(); }));
}

void CSplashScene::load()
{
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("characterAtlas.plist");
    frames->addSpriteFramesWithFile("cockpitAtlas.plist");
    frames->addSpriteFramesWithFile("shopAtlas.plist");
    frames->addSpriteFramesWithFile("eventAtlas.plist");
    frames->addSpriteFramesWithFile("homeAtlas.plist");
    frames->addSpriteFramesWithFile("questAtlas.plist");
    frames->addSpriteFramesWithFile("shopSceneAtlas.plist");
    frames->addSpriteFramesWithFile("dungeonAtlas.plist");
    frames->addSpriteFramesWithFile("developAtlas.plist");
    frames->addSpriteFramesWithFile("bonusAtlas.plist");
    // The walking characters, the dungeon's punyons and bonus figures and the number fonts are pixel art.
    e2d::TextureCache* textures = e2d::Director::getInstance()->getTextureCache();
    for (const char* name : {"characterAtlas.png", "dungeonAtlas.png", "bonusAtlas.png", "norascii8x8.png", "norascii8x8r.png",
                             "norascii8x8o.png"})
    {
        // Textures the sprite sheets have already brought in are reused; only those not yet cached
        // are loaded here.
        e2d::Texture2D* texture = textures->getTextureForKey(name);
        if (texture == nullptr)
        {
            texture = textures->addImage(name);
        }
        if (texture != nullptr)
        {
            texture->setAliasedFiltering();
        }
    }
    initRandomSeed();
    CDatabase::initialize();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    (void)rules->load();
    CArborSound* sound = CArborSound::getInstance();
    sound->preloadAllSe();
    // The settings are read after the save has been loaded, so the volumes and the ad switch are
    // the player's own.
    CSavedataConfig* config = CSavedataUtility::getSavedataConfig();
    sound->setBgmVolume(config->getBgmVolume());
    sound->setSeVolume(config->getSeVolume());
    setAdEnabled(config->isAd());
    registerCustomLytLoaders();
    // Scheduled only here, so the countdown cannot start before the data is in place.
    scheduleUpdate();
    CArborServerSystem* server = CArborServerSystem::getInstance();
    server->login();
    server->updateParameters();
    CVideoAdManager::getInstance()->setupRewardVideo();
    loaded_ = true;
}

void CSplashScene::update(float dt)
{
    timer.update(dt);
    // The first test keeps a zero duration from being divided by.
    if (timer.duration > 0.0f && timer.elapsed / timer.duration >= 1.0f)
    {
        // Stopped before the fade begins; otherwise each further frame of the transition would
        // create another title scene.
        unscheduleUpdate();
        changeSceneWithFade(CTitleScene::create(), e2d::Color3B(255, 255, 255), 1.0f);
    }
}
