/*
 * Plays the end of a dungeon run around a table: it slides in from above, takes the dish, can be
 * wrapped in smoke, and gets a present box that swings until it is tapped, then shakes, opens and
 * shows what it holds. setup comes first, since the later steps take their places from the table
 * sprite. show and showPresentBox report back through callbacks, so the caller can chain the
 * steps. box_ and opened_ let the box appear and open only once, while the smoke can be shown
 * again after it is dismissed.
 */
#include "scenes/quest/dungeon/CDungeonTable.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/sound/CArborSound.h"
#include "common/window/HintLine.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseFood.h"
#include "library/ScreenUtility.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <limits>
#include <new>
#include <string>

namespace {
// Where the middle of the table comes to rest.
constexpr float kTableStopY = 600.0f;
constexpr float kBoxScale = 3.0f;
// From the table's middle to the middle of the box's bottom edge: with the table at rest at 600,
// the box stands on y 550.
const e2d::Vec2 kBoxOffset(0.0f, -50.0f);
// What the box gave stays said above the table (the popped amount is gone in a second, under the
// talk that follows): clear of the party beside the table and of the status bar.
constexpr float kPresentLineY = 715.0f;
constexpr float kPresentLineWidth = 420.0f;

// The present in words; empty for none.
std::string presentText(CDungeonBackground::Present kind, std::uint32_t amount)
{
    // The longer text takes 29 bytes in UTF-8 besides the number, which has at most ten digits, so
    // 64 bytes hold it with its end.
    char text[64] = "";
    if (kind == CDungeonBackground::Present::Egg)
    {
        std::snprintf(text, sizeof text, "获得%u个金蛋！", amount);
    }
    else if (kind == CDungeonBackground::Present::CP)
    {
        std::snprintf(text, sizeof text, "获得%uCP（主厨点数）！", amount);
    }
    return text;
}
} // namespace

CDungeonTable* CDungeonTable::create()
{
    auto* made = new (std::nothrow) CDungeonTable();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

CDungeonTable::~CDungeonTable()
{
    // Only puffs that dismissSmoke has not let go of are left here; it empties the list, so none
    // is released twice.
    for (e2d::Sprite* puff : smokes_)
    {
        puff->release();
    }
}

// Without the picture tableSprite_ stays null: show then calls back at once, and showFood and
// showSmokes do nothing.
void CDungeonTable::setup(const CDungeonData& dungeon)
{
    tableSprite_ = e2d::Sprite::create(dungeon.getTableFileName());
    if (tableSprite_ == nullptr)
    {
        e2d::log("CDungeonTable: no table picture \"%s\"", dungeon.getTableFileName().c_str());
        return;
    }
    // Wholly above the screen until it scrolls in.
    tableSprite_->setPosition(
        e2d::Vec2(getScreenHalfWidth(), getScreenHeight() + tableSprite_->getContentSize().height / 2.0f));
    addChild(tableSprite_);
}

void CDungeonTable::show(std::function<void()> callback)
{
    if (tableSprite_ == nullptr)
    {
        // Called even with no table to move, so a caller waiting for the arrival still goes on.
        if (callback)
        {
            callback();
        }
        return;
    }
    const e2d::Vec2 from = tableSprite_->getPosition();
    // Constant speed, so the time follows from the distance: from y 1100 the table has 500 points
    // to go, which are divided by the scroll speed. At or below the stop height the time is 0 and
    // the table is simply put there.
    const float seconds = from.y > kTableStopY ? (from.y - kTableStopY) / CDungeonBackground::kScrollSpeed : 0.0f;
    tableSprite_->runAction(e2d::Sequence::create(e2d::MoveTo::create(seconds, e2d::Vec2(from.x, kTableStopY)),
                                                  e2d::CallFunc::create([callback] {
                                                      if (callback)
                                                      {
                                                          callback();
                                                      }
                                                  }),
                                                  nullptr));
}

// Call it once the table has stopped: the dish is a child of this node, not of the table sprite,
// and would not move along with it. At rest it lies at y 620. A second dish is ignored.
void CDungeonTable::showFood(const CFoodData& dish)
{
    if (tableSprite_ == nullptr || foodSprite_ != nullptr)
    {
        return;
    }
    foodSprite_ = e2d::Sprite::create(dish.getSmallImageFileName());
    if (foodSprite_ == nullptr)
    {
        e2d::log("CDungeonTable: no picture \"%s\" of the dish brought", dish.getSmallImageFileName().c_str());
        return;
    }
    foodSprite_->setPosition(tableSprite_->getPosition() + e2d::Vec2(0.0f, 20.0f));
    addChild(foodSprite_);
}

void CDungeonTable::showSmokes()
{
    // The puffs belong to the dungeon layer, the background's parent's parent.
    e2d::Node* layer = getParent() != nullptr && getParent()->getParent() != nullptr
                           ? getParent()->getParent()->getParent()
                           : nullptr;
    // One set of puffs at a time, and none unless this node has three ancestors, the third being
    // the layer.
    if (!smokes_.empty() || tableSprite_ == nullptr || layer == nullptr)
    {
        return;
    }
    for (int i = 0; i < kSmokeCount; ++i)
    {
        e2d::Sprite* puff = e2d::Sprite::createWithSpriteFrameName("effect_smoke.png");
        if (puff == nullptr)
        {
            break;
        }
        puff->setPosition(randomPosition(tableSprite_->getPosition(), 80.0f));
        puff->setScale(0.0f);
        puff->setOpacity(0);
        layer->addChildAtZOrder(puff, 1);
        // Each puff starts 0.04 seconds after the one before, so the one at index 5 waits 0.2
        // seconds. It grows to scale 5 and then pulses between 4 and 5. The huge Repeat stands in
        // for RepeatForever, which has no finite duration and cannot be a step of a Sequence.
        puff->runAction(e2d::Sequence::create(
            e2d::DelayTime::create(static_cast<float>(i) * 0.04f),
            e2d::Spawn::create(e2d::FadeTo::create(0.2f, 200), e2d::ScaleTo::create(0.2f, 5.0f), nullptr),
            e2d::Repeat::create(
                e2d::Sequence::create(e2d::ScaleTo::create(0.2f, 4.0f), e2d::ScaleTo::create(0.2f, 5.0f), nullptr),
                std::numeric_limits<unsigned int>::max()),
            nullptr));
        // The layer owns the puffs as children and could drop them first; the extra hold keeps the
        // pointers in smokes_ valid.
        puff->retain();
        smokes_.push_back(puff);
    }
}

// The puffs go in the order they came: the one at index 3 starts to fade after 0.12 seconds and is
// removed at 0.32. Stopping their actions first ends the endless pulse and any fade-in still
// running.
void CDungeonTable::dismissSmoke()
{
    for (std::size_t i = 0; i < smokes_.size(); ++i)
    {
        e2d::Sprite* puff = smokes_[i];
        puff->stopAllActions();
        puff->runAction(e2d::Sequence::create(e2d::DelayTime::create(static_cast<float>(i) * 0.04f),
                                              e2d::FadeTo::create(0.2f, 0), e2d::RemoveSelf::create(true), nullptr));
        // Gives up only the hold taken in showSmokes; the layer keeps the puff until RemoveSelf
        // takes it out.
        puff->release();
    }
    smokes_.clear();
}

e2d::Vec2 CDungeonTable::boxPosition() const
{
    return (tableSprite_ != nullptr ? tableSprite_->getPosition() : e2d::Vec2::ZERO) + kBoxOffset;
}

void CDungeonTable::showPresentBox(CDungeonBackground::Present kind, std::uint32_t amount,
                                   std::function<void()> callback)
{
    // A table has one box; a further call changes neither the present nor the callback.
    if (box_ != nullptr)
    {
        return;
    }
    if (foodSprite_ != nullptr)
    {
        foodSprite_->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.2f, 0), e2d::Hide::create(), nullptr));
    }
    box_ = e2d::Sprite::createWithSpriteFrameName("dungeon_box_close.png");
    if (box_ == nullptr)
    {
        e2d::log("CDungeonTable: no present box picture");
        return;
    }
    box_->setName(kBoxName);
    box_->setScale(kBoxScale);
    box_->setOpacity(0);
    // Anchored at the bottom middle, the box tilts about its foot and grows upwards when it is
    // scaled.
    box_->setAnchorPoint(e2d::Vec2(0.5f, 0.0f));
    box_->setPosition(boxPosition());
    addChild(box_);
    presentKind_ = kind;
    amount_ = amount;
    boxCallback_ = std::move(callback);

    // Swinging and listening begin only after the fade-in, so a tap during the first 0.2 seconds
    // does not open the box.
    box_->runAction(e2d::Sequence::create(e2d::FadeTo::create(0.2f, 255), e2d::CallFunc::create([this] {
                                              playSwingMotion();
                                              auto* touches = e2d::EventListenerTouchOneByOne::create();
                                              if (touches == nullptr)
                                              {
                                                  return;
                                              }
                                              touches->setSwallowTouches(true);
                                              // Returning true for a touch anywhere, with
                                              // swallowing on, keeps touches from the listeners
                                              // behind while the box waits; only one inside the
                                              // picture opens it. The point is converted to the
                                              // box's own space, so the test follows its scale,
                                              // tilt and hop and uses the unscaled size.
                                              touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
                                                  const e2d::Vec2 at = box_->convertToNodeSpace(touch->getLocation());
                                                  const e2d::Size& size = box_->getContentSize();
                                                  if (e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(at))
                                                  {
                                                      openPresentBox();
                                                  }
                                                  return true;
                                              };
                                              getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches,
                                                                                                           box_);
                                          }),
                                          nullptr));

    e2d::Action* hint = e2d::Sequence::create(e2d::DelayTime::create(5.0f), e2d::CallFunc::create([this] {
                                                  if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
                                                  {
                                                      scene->showTutorialArrowAt(box_);
                                                  }
                                              }),
                                              nullptr);
    // Runs on this node, not on the box, whose actions are all stopped on opening. The tag lets
    // openPresentBox find out whether the hint is still pending.
    hint->setTag(kHintTag);
    runAction(hint);
}

void CDungeonTable::playSwingMotion()
{
    if (box_ == nullptr)
    {
        return;
    }
    // One round lasts 0.95 seconds: tilt right, tilt left and straighten at 0.15 each, then a rest
    // of 0.5. It goes on until openPresentBox stops the box's actions.
    auto swing = [](float angle) {
        return e2d::Spawn::create(e2d::RotateTo::create(0.15f, angle),
                                  e2d::JumpBy::create(0.15f, e2d::Vec2::ZERO, 12.0f, 1), nullptr);
    };
    box_->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        swing(10.0f), swing(-10.0f), e2d::RotateTo::create(0.15f, 0.0f), e2d::DelayTime::create(0.5f), nullptr)));
}

void CDungeonTable::openPresentBox()
{
    if (box_ == nullptr || opened_)
    {
        return;
    }
    opened_ = true;
    CArborSound::playSe(CArborSound::Se::Key);
    getEventDispatcher()->removeEventListenersForTarget(box_);
    box_->stopAllActions();
    // The swing may have been cut off in mid-hop or at a tilt, so the box is put back upright in
    // its place before it shakes.
    box_->setPosition(boxPosition());
    box_->setRotation(0.0f);
    e2d::Vector<e2d::FiniteTimeAction*> steps;
    // The moves add up to 0, so the box ends where it began: it stands at +6, -6, +6, -6, +6 and 0
    // in turn, within 0.36 seconds. After the pause the present pops 1.16 seconds after the tap.
    for (const float dx : {6.0f, -12.0f, 12.0f, -12.0f, 12.0f, -6.0f})
    {
        steps.pushBack(e2d::MoveBy::create(0.06f, e2d::Vec2(dx, 0.0f)));
    }
    steps.pushBack(e2d::DelayTime::create(0.8f));
    steps.pushBack(e2d::CallFunc::create([this] {
        // Before the picture changes, because popPresent centres the sparkle by the box's current
        // size.
        popPresent();
        setSpriteFrameWithName(box_, "dungeon_box_open.png");
    }));
    steps.pushBack(e2d::ScaleTo::create(0.05f, kBoxScale * 1.2f));
    steps.pushBack(e2d::ScaleTo::create(0.05f, kBoxScale));
    box_->runAction(e2d::Sequence::createFromVector(steps));

    // If the tagged action is still there, the tap came within 5 seconds and the arrow has not
    // been shown; stopping it is enough. Otherwise it has run out, and the arrow itself has to be
    // hidden.
    if (getActionByTag(kHintTag) != nullptr)
    {
        stopActionByTag(kHintTag);
    }
    else if (CBaseScene* scene = CBaseScene::getRunningBaseScene())
    {
        scene->hideTutorialArrow();
    }
}

void CDungeonTable::popPresent()
{
    CArborSound::playSe(CArborSound::Se::Open, 0.5f);
    CArborSound::playSe(CArborSound::Se::Kira, 0.5f);
    const e2d::Size size = box_->getContentSize();
    if (e2d::ParticleSystemQuad* sparkle = e2d::ParticleSystemQuad::create("treasure_open.plist"))
    {
        sparkle->setPosition(e2d::Vec2(size.width / 2.0f, size.height / 2.0f));
        // The box's own scale multiplies this one: 0.5 times 3 shows the sparkle at 1.5. Grouped
        // particles move with their emitter and so follow the box.
        sparkle->setScale(0.5f);
        sparkle->setPositionType(e2d::ParticleSystem::PositionType::GROUPED);
        box_->addChild(sparkle);
    }
    // The box's position is its foot, so with the table at rest the present appears at y 610.
    const e2d::Vec2 above = box_->getPosition() + e2d::Vec2(0.0f, 60.0f);
    if (presentKind_ == CDungeonBackground::Present::Egg)
    {
        CBaseScene* scene = CBaseScene::getRunningBaseScene();
        if (scene != nullptr && scene->getCockpit() != nullptr)
        {
            scene->getCockpit()->popEggIcon(amount_, above);
        }
    }
    else if (presentKind_ == CDungeonBackground::Present::CP)
    {
        char text[32];
        std::snprintf(text, sizeof text, "+%uCP", amount_);
        if (e2d::Label* label = createBitmapFontLabel(text, kNumberFont))
        {
            label->setScale(3.0f);
            label->setPosition(above);
            addChild(label);
            // Rises 30 points in one second and fades during the last 0.2, then removes itself.
            label->runAction(e2d::Sequence::create(
                e2d::Spawn::create(e2d::MoveBy::create(1.0f, e2d::Vec2(0.0f, 30.0f)),
                                   e2d::Sequence::create(e2d::DelayTime::create(0.8f), e2d::FadeTo::create(0.2f, 0),
                                                         nullptr),
                                   nullptr),
                e2d::RemoveSelf::create(true), nullptr));
        }
    }
    const std::string said = presentText(presentKind_, amount_);
    // An empty text means a present of neither kind, and then no line is made. The line has no
    // action to remove it, so it stays when the popped amount has gone.
    if (e2d::Node* line = said.empty() ? nullptr : createHintLine(said, kPresentLineWidth))
    {
        line->setName("presentLine");
        line->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
        line->setPosition(e2d::Vec2(tableSprite_ != nullptr ? tableSprite_->getPositionX() : box_->getPositionX(),
                                    kPresentLineY));
        addChild(line);
    }
    // The caller goes on one second after the pop, as long as the popped CP amount takes to rise
    // and vanish.
    runAction(e2d::Sequence::create(e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] {
                                        if (boxCallback_)
                                        {
                                            boxCallback_();
                                        }
                                    }),
                                    nullptr));
}
