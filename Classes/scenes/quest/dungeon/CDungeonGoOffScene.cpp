/*
 * Shows the drive between the choice of a dungeon and the run. setup stores the dungeon and the
 * dish and builds the car, which starts when the transition into the scene is over. The end of the
 * drive and a tap both lead to goToDungeon, which lets one change through. setup has to come
 * before the transition ends: without a car no drive starts and only a tap leads on.
 */
#include "scenes/quest/dungeon/CDungeonGoOffScene.h"

#include "common/sound/CArborSound.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "data/CDatabase.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonScene.h"
#include "scenes/quest/dungeon/CGoOffShopCar.h"

#include <new>

CDungeonGoOffScene* CDungeonGoOffScene::create()
{
    auto* scene = new (std::nothrow) CDungeonGoOffScene();
    if (scene != nullptr && scene->init())
    {
        // From here the pool owns the scene; one whose init failed was not handed over and is
        // deleted directly.
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

bool CDungeonGoOffScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setCockpitEnabled(true);
    setFrameEnabled(true);
    if (e2d::Sprite* background = e2d::Sprite::create("dungeon_select_bg.png"))
    {
        background->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        background->setPosition(e2d::Vec2(0.0f, 0.0f));
        addChild(background);
    }
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
            skip();
            // Claiming the touch, together with swallowing, keeps it from listeners below the
            // scene.
            return true;
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    return true;
}

void CDungeonGoOffScene::setup(const CDungeonData& dungeon, const CFoodData& dish)
{
    dungeon_ = dungeon;
    dish_ = dish;
    const ShopCategory kind =
        CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(dungeon.kind).getShopCategory();
    // A second setup replaces the car instead of adding another.
    if (car_ != nullptr)
    {
        car_->removeFromParent();
        car_ = nullptr;
    }
    car_ = CGoOffShopCar::create();
    if (car_ != nullptr)
    {
        car_->setup(kind);
        addChildAtZOrder(car_, 1);
    }
}

void CDungeonGoOffScene::onEnter()
{
    CBaseScene::onEnter();
    CArborSound::playSe(CArborSound::Se::CarClose);
}

void CDungeonGoOffScene::onEnterTransitionDidFinish()
{
    // Started here rather than in onEnter, so the drive is not half over when the transition ends.
    CBaseScene::onEnterTransitionDidFinish();
    if (car_ != nullptr)
    {
        car_->start([this] { goToDungeon(); });
    }
}

void CDungeonGoOffScene::skip()
{
    if (car_ != nullptr)
    {
        car_->setSkipped(true);
    }
    goToDungeon();
}

void CDungeonGoOffScene::goToDungeon()
{
    // A dropped change (the leave rule) must not leave a half-made scene behind: the next scene is
    // only an object until the change takes it, and building it writes nothing.
    if (!canChange() || departing_)
    {
        return;
    }
    CDungeonScene* next = CDungeonScene::create();
    if (next == nullptr)
    {
        return;
    }
    next->setup(dungeon_, dish_);
    // Set only once the run exists, so a failed creation leaves the way open for another tap.
    departing_ = true;
    changeSceneWithFade(next, e2d::Color3B(255, 255, 255), 0.5f);
}
