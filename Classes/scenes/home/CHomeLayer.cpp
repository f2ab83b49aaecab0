/*
 * Runs the home square: it checks the nodes bound from the layout, fills them with characters,
 * effects and NEW marks, and passes button pushes on to the owning scene. onNodeLoaded prepares
 * what lasts as long as the layer, while setupShopCars builds what depends on the save and has to
 * run before startVisitorArrival, which finds no selectors otherwise. A selector hands each new
 * visitor to onVisitorArrived, whose callbacks lead back here for the sale, the talk permission
 * and the departure. Those callbacks share the layer's flags for an open menu, quiet visitors and
 * free talk. Progress is read from and written to CSavedataUtility, so the setup and update
 * methods can be called again to bring the view up to date.
 */
#include "scenes/home/CHomeLayer.h"

#include "common/CBaseScene.h"
#include "common/COverlayFollower.h"
#include "common/NewMark.h"
#include "common/achievement/AchievementChecker.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "data/CDatabase.h"
#include "data/CDatabaseUpgrade.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/CCharacter.h"
#include "library/Random.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/home/CCharacterMessagePop.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/CLeafDropEffect.h"
#include "scenes/home/CVisitor.h"
#include "scenes/home/CVisitorManager.h"
#include "scenes/home/CVisitorSelector.h"
#include "scenes/home/HomeMarks.h"
#include "scenes/home/HomeWindowParts.h"
#include "ui/Scale9Sprite.h"

#include <cstdio>
#include <vector>

namespace {
// Id 7 stands on the player button. The adviser button gets 8 below the final rank and 9 from that
// rank on.
constexpr unsigned kHomePlayerId = 7;
constexpr unsigned kHomeSpiritId = 8;
constexpr unsigned kHomeTrueFormId = 9;
constexpr int kHomeEntranceTag = 0;
constexpr float kHomeBalloonTouchRadius = 50.0f;
// Measured down from the top of the screen: with a screen height of 960 the balloons have to reach
// y 780.
constexpr float kHomeBalloonFloatTop = 180.0f;
constexpr std::uint32_t kHomeAchievementBalloon = 25;
constexpr float kHomeLeafY = 170.0f;

// Null is accepted, so a caller can pass the result of a dynamic_cast without testing it first.
void setHomeButtonEnabled(e2d::extension::ControlButton* button, bool enabled)
{
    if (button != nullptr)
    {
        button->setEnabled(enabled);
    }
}
} // namespace

const CLytBindings<CHomeLayer>& CHomeLayer::lytBindings()
{
    // Built at the first call and kept, so the returned reference stays valid. checkTags reads the
    // source name from it for its reports.
    static const CLytBindings<CHomeLayer> bindings{
        "Classes/scenes/home/CHomeScene",
        {LYT_MEMBER(CHomeLayer, mpSunNode), LYT_MEMBER(CHomeLayer, mpCarNode),
         LYT_MEMBER(CHomeLayer, mpVisitorBalloonNode), LYT_MEMBER(CHomeLayer, mpCharacterNode),
         LYT_MEMBER(CHomeLayer, mpControlNode), LYT_MEMBER(CHomeLayer, mpHungryNode),
         LYT_MEMBER(CHomeLayer, mpBalloonNode), LYT_MEMBER(CHomeLayer, mpMenuNew), LYT_MEMBER(CHomeLayer, mpQuestNew),
         LYT_MEMBER(CHomeLayer, mpAdviserNew), LYT_MEMBER(CHomeLayer, mpMenuButton),
         LYT_MEMBER(CHomeLayer, mpDungeonButton), LYT_MEMBER(CHomeLayer, mpAdviserButton),
         LYT_MEMBER(CHomeLayer, mpPlayerButton)},
        {LYT_CONTROL_HANDLER(CHomeLayer, onShopButtonPushed), LYT_CONTROL_HANDLER(CHomeLayer, onAdviserButtonPushed),
         LYT_CONTROL_HANDLER(CHomeLayer, onPlayerButtonPushed), LYT_CONTROL_HANDLER(CHomeLayer, onMenuButtonPushed),
         LYT_CONTROL_HANDLER(CHomeLayer, onCookButtonPushed), LYT_CONTROL_HANDLER(CHomeLayer, onDungeonButtonPushed)},
        {}};
    return bindings;
}

// Gives back the layer's own reference to each selector, taken with retain in setupShopCars. The
// reference held by the node tree is separate and goes with the children.
CHomeLayer::~CHomeLayer()
{
    for (CVisitorSelector* selector : selectors_)
    {
        selector->release();
    }
}

// Null when no scene is set or the scene is of another class. The button handlers test for this
// and then pass nothing on.
CHomeScene* CHomeLayer::homeScene() const
{
    return dynamic_cast<CHomeScene*>(scene_);
}

e2d::Node* CHomeLayer::getBalloon(unsigned index) const
{
    return index < balloons_.size() ? balloons_[index] : nullptr;
}

// Runs before anything else uses the bound nodes. The members in the table are required and a
// missing one is reported by name; the visitors' balloon node is not among them, and placeBalloons
// accepts null for it. Missing tagged children are only logged.
void CHomeLayer::checkTags()
{
    const struct
    {
        const char* member;
        e2d::Node* node;
    } required[] = {{"mpSunNode", mpSunNode},
                    {"mpCarNode", mpCarNode},
                    {"mpCharacterNode", mpCharacterNode},
                    {"mpControlNode", mpControlNode},
                    {"mpHungryNode", mpHungryNode},
                    {"mpBalloonNode", mpBalloonNode},
                    {"mpMenuNew", mpMenuNew},
                    {"mpQuestNew", mpQuestNew},
                    {"mpAdviserNew", mpAdviserNew},
                    {"mpMenuButton", mpMenuButton},
                    {"mpDungeonButton", mpDungeonButton},
                    {"mpAdviserButton", mpAdviserButton},
                    {"mpPlayerButton", mpPlayerButton}};
    for (const auto& entry : required)
    {
        if (entry.node == nullptr)
        {
            lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, entry.member);
        }
    }
    // Tags used as indices: a missing one is logged and left out.
    for (int shop = 1; shop <= kShopCount; ++shop)
    {
        if (mpCarNode->getChildByTag(shop) == nullptr)
        {
            e2d::log("CHomeLayer: the layout has no car tagged %d; it is left out", shop);
        }
    }
    // Starts at 0, unlike the cars: there is one marker more than there are shops, so seven tags
    // are looked up.
    for (int tag = 0; tag <= kShopCount; ++tag)
    {
        if (mpControlNode->getChildByTag(tag) == nullptr)
        {
            e2d::log("CHomeLayer: the layout has no route marker tagged %d", tag);
        }
    }
    // The list gets one slot for each upgrade kind in the database, and a slot stays null when the
    // layout has no such balloon. Tags count from 0 but upgrade kinds from 1, so the balloon
    // tagged 0 belongs to kind 1.
    const std::uint32_t kinds = CDatabase::getUpgradeDatabase()->getDataCount();
    balloons_.assign(kinds, nullptr);
    for (std::uint32_t i = 0; i < kinds; ++i)
    {
        balloons_[i] = mpBalloonNode->getChildByTag(static_cast<int>(i));
        if (balloons_[i] == nullptr)
        {
            e2d::log("CHomeLayer: the layout has no upgrade balloon tagged %u; it is left out", i);
        }
    }
}

void CHomeLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    checkTags();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    // The player: a character that cannot be built leaves its button empty.
    player_ = CCharacter::createWithID(kHomePlayerId);
    if (player_ != nullptr)
    {
        const e2d::Size size = mpPlayerButton->getContentSize();
        // Centred on the button, then 30 points lower.
        player_->setPosition(e2d::Vec2(size.width / 2.0f, size.height / 2.0f - 30.0f));
        mpPlayerButton->addChild(player_);
    }
    // Opacity is used and not visibility, because hiding the button would also hide the character
    // added to it.
    mpPlayerButton->setOpacity(0);

    const e2d::Size adviserSize = mpAdviserButton->getContentSize();
    const e2d::Vec2 adviserCentre(adviserSize.width / 2.0f, adviserSize.height / 2.0f);
    // Three states: before the quest is unlocked the button is disabled and empty; while the final
    // event is pending it carries a board; otherwise a character chosen by rank stands on it.
    // setupNew later reads the enabled state set here.
    if (!rules->isQuestUnlocked())
    {
        mpAdviserButton->setEnabled(false);
    }
    else if (rules->isFinalEventPending())
    {
        if (e2d::Sprite* board = e2d::Sprite::createWithSpriteFrameName("chara_8_board.png"))
        {
            board->setScale(3.0f);
            board->setPosition(adviserCentre);
            mpAdviserButton->addChild(board);
            adviserBoard_ = board;
        }
        // The shift is relative to the layout's position, so it must be applied just once for each
        // load. It happens even when the board's sprite could not be made.
        mpAdviserButton->setPositionY(mpAdviserButton->getPositionY() - 16.0f);
    }
    else
    {
        adviser_ = CCharacter::createWithID(rules->getUser()->getRank() >= homemarks::kFinalRank ? kHomeTrueFormId
                                                                                                 : kHomeSpiritId);
        if (adviser_ != nullptr)
        {
            adviser_->setPosition(adviserCentre);
            mpAdviserButton->addChild(adviser_);
        }
    }
    mpAdviserButton->setOpacity(0);

    visitorManager_ = CVisitorManager::create();
    if (visitorManager_ != nullptr)
    {
        visitorManager_->beginUpdate();
        addChild(visitorManager_);
    }
    // The children of this node serve the visitor selectors as route markers, so the node has to
    // exist but is not drawn.
    mpControlNode->setVisible(false);

    // A MoveBy of no duration is a jump, so the sign hops 4 points down, waits, hops back and
    // waits, in a cycle of 0.5 s. The two moves cancel out, which keeps it from drifting. The
    // closing nullptr ends the argument list.
    mpHungryNode->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, -4.0f)), e2d::DelayTime::create(0.25f),
        e2d::MoveBy::create(0.0f, e2d::Vec2(0.0f, 4.0f)), e2d::DelayTime::create(0.25f), nullptr)));
    // Hunger is polled once a second, so the sign follows changes made elsewhere without being
    // told.
    scheduleCallback([this](float) { updateHungry(); }, 1.0f, "manpuku");

    // The two glows fade at different speeds: tag 0 takes 2 + 1 + 2 = 5 s for a cycle and tag 1
    // takes 3 + 1 + 3 = 7 s, so they meet in the same phase only every 35 s. A missing glow is
    // skipped.
    for (int tag = 0; tag <= 1; ++tag)
    {
        auto* glow = dynamic_cast<e2d::Sprite*>(mpSunNode->getChildByTag(tag));
        if (glow == nullptr)
        {
            continue;
        }
        // Source alpha with a destination factor of one: the glow adds its light to what is behind
        // it instead of covering it.
        glow->setBlendFunc(e2d::BlendFunc{e2d::BlendFunc::ALPHA_NON_PREMULTIPLIED.src, e2d::BlendFunc::DISABLE.src});
        glow->setOpacity(0);
        const auto seconds = static_cast<float>(tag + 2);
        glow->runAction(e2d::RepeatForever::create(e2d::Sequence::create(e2d::FadeTo::create(seconds, 255),
                                                                         e2d::DelayTime::create(1.0f),
                                                                         e2d::FadeTo::create(seconds, 0), nullptr)));
    }

    if (rules->isFinalEventPending())
    {
        if (CLeafDropEffect* leaves = CLeafDropEffect::create())
        {
            leaves->setPositionY(kHomeLeafY);
            addChild(leaves);
            leaves->play();
        }
    }

    // Has to follow the adviser's setup above, since the adviser's mark depends on whether that
    // button is enabled.
    setupNew();
    // The menu button's top edge lies just under the status bar, and the hero stands over the
    // quest button's right end.
    placeNewMarkOn(mpMenuNew, mpMenuButton, NewMarkSpot::LeftOfTop);
    placeNewMarkOn(mpQuestNew, mpDungeonButton, NewMarkSpot::TopLeft);
    for (e2d::Node* mark : {mpMenuNew, mpQuestNew, mpAdviserNew})
    {
        playNewAnimation(mark);
    }
    // Hands the talk permission back every second. A visitor takes it in canTalk, so between two
    // ticks one visitor at most gets to talk through it.
    scheduleCallback([this](float) { talkEnabled_ = true; }, 1.0f, "talk");
    // An interval of 0 means a call in every frame, so the balloons keep up with walking visitors.
    scheduleCallback([this](float) { placeBalloons(mpVisitorBalloonNode); }, 0.0f, "place_balloons");
}

void CHomeLayer::placeBalloons(e2d::Node* balloons)
{
    if (balloons == nullptr)
    {
        return;
    }
    for (e2d::Node* node : balloons->getChildren())
    {
        auto* follower = dynamic_cast<COverlayFollower*>(node);
        // The follower has to move first: keepPanelOnScreen works from where the pop stands now,
        // and before the move that would be the last frame's place. When follow returns false the
        // panel is left alone.
        if (follower == nullptr || !follower->follow())
        {
            continue;
        }
        if (auto* pop = dynamic_cast<CCharacterMessagePop*>(follower->getContent()))
        {
            pop->keepPanelOnScreen();
        }
    }
}

// ---- Cars and visitors ----

void CHomeLayer::removeAllVisitorSelectors()
{
    for (CVisitorSelector* selector : selectors_)
    {
        // The callbacks are stopped first, then the parent's reference is dropped, and the layer's
        // own reference goes last, because it keeps the selector alive through the calls before
        // it.
        selector->unscheduleAll();
        selector->unscheduleUpdate();
        selector->removeFromParent();
        selector->release();
    }
    // The pointers have been released, so they must not stay in the list: the destructor would
    // release them a second time.
    selectors_.clear();
}

// Can be called again at any time: the old selectors go first, so a shop never has two. The new
// ones do not run until startVisitorArrival.
void CHomeLayer::setupShopCars()
{
    removeAllVisitorSelectors();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    for (int shop = 1; shop <= kShopCount; ++shop)
    {
        e2d::Node* root = mpCarNode != nullptr ? mpCarNode->getChildByTag(shop) : nullptr;
        CShopCar& car = cars_[static_cast<std::size_t>(shop - 1)];
        if (root == nullptr)
        {
            // The slot is emptied and not skipped, so that it keeps no pointers to an earlier car
            // and cars_[shop - 1] still matches the shop number.
            car = CShopCar();
            continue;
        }
        // The draw order follows the height on screen: a car at y 120 gets order -120 and is drawn
        // over one at y 300 with order -300, so the lower car looks nearer.
        mpCarNode->reorderChild(root, -static_cast<int>(root->getPositionY()));
        // A car that already has this root is left as it is, so that a repeated setup does not
        // start its animation again.
        if (car.rootNode != root)
        {
            car.setRootNode(root);
            car.startAnimation();
        }
        if (rules->isShopOpen(static_cast<std::uint32_t>(shop)))
        {
            root->setVisible(true);
            if (CVisitorSelector* selector = CVisitorSelector::create())
            {
                selector->setup(static_cast<ShopCategory>(shop), mpControlNode);
                selector->onVisitorCreated = [this](CVisitor* visitor) { onVisitorArrived(visitor); };
                addChild(selector);
                // The second reference, beside the one addChild takes. It is paired with the
                // release in removeAllVisitorSelectors or in the destructor.
                selector->retain();
                selectors_.push_back(selector);
            }
        }
        else
        {
            root->setVisible(false);
        }
    }
    updateCars();
}

void CHomeLayer::updateCars()
{
    // Slots without a root get the call too, as setupShopCars empties them and does not take them
    // out.
    for (CShopCar& car : cars_)
    {
        car.updateParameters();
    }
}

void CHomeLayer::startVisitorArrival()
{
    const auto n = static_cast<float>(selectors_.size());
    for (CVisitorSelector* selector : selectors_)
    {
        selector->startTimer(true, randomRange(n / 2.0f, n / 2.0f));
    }
}

// The selectors stay in the list and in the node tree, unlike in removeAllVisitorSelectors.
void CHomeLayer::stopVisitorArrival()
{
    for (CVisitorSelector* selector : selectors_)
    {
        selector->unscheduleAll();
        selector->unscheduleUpdate();
    }
}

void CHomeLayer::onVisitorArrived(CVisitor* visitor)
{
    if (visitor == nullptr || mpCarNode == nullptr)
    {
        return;
    }
    // Visitors are siblings of the cars, so that the two can be ordered in depth against each
    // other.
    mpCarNode->addChild(visitor);
    if (visitorManager_ != nullptr)
    {
        visitorManager_->addVisitor(visitor);
    }
    visitor->balloonLayer = mpVisitorBalloonNode;
    visitor->onBuy = [this](unsigned int shop) { return onVisitorBought(shop); };
    visitor->onLeave = [this](CVisitor* leaving) {
        // The visitor is still running this callback, and removing it from its parents could drop
        // the last reference. The extra reference keeps it alive until the callback has returned,
        // and autorelease gives it back later.
        leaving->retain();
        if (visitorManager_ != nullptr)
        {
            visitorManager_->removeVisitor(leaving);
        }
        leaving->removeFromParent();
        leaving->autorelease();
    };
    // The shop number is copied on arrival, while the flags and the car's sold-out state are read
    // at the moment of asking. A shop outside 1 to 6 counts as not sold out, which also keeps the
    // index inside cars_.
    visitor->canTalk = [this, shop = visitor->getShop()] {
        const bool soldOut = shop >= 1 && shop <= kShopCount && cars_[shop - 1].soldOut;
        if (soldOut || !talkEnabled_ || visitorsQuiet_)
        {
            return false;
        }
        // Asking takes the permission, so canTalk should be called only by a visitor about to
        // talk. A refused visitor has returned above and leaves the permission to others.
        talkEnabled_ = false;
        return true;
    };
    // Comes last, so that every callback is in place before the visitor starts to walk.
    visitor->moveToShop();
}

VisitorResult CHomeLayer::onVisitorBought(unsigned int shop)
{
    // While the menu is open no sale is made: the visitor is turned away before the save is
    // touched.
    if (menuOpen_)
    {
        return VisitorResult::NoPurchase;
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    CSavedataShop* shops = rules->getShop();
    // Serves a single visitor. The returned number is cast straight to VisitorResult, so the two
    // sets of values have to stay in step.
    const auto result = static_cast<VisitorResult>(rules->serveVisitors(shop, 1, shops->isFever(shop), nullptr));
    // Null for a shop number outside 1 to 6; the result is still returned, just without a car to
    // animate or refresh.
    CShopCar* car = shop >= 1 && shop <= kShopCount ? &cars_[shop - 1] : nullptr;
    if (result == VisitorResult::Bought)
    {
        CArborSound::playSe(CArborSound::Se::Register);
        if (car != nullptr)
        {
            car->onSell();
        }
        if (shops->isFever(shop))
        {
            // The sale is counted before the comparison, so the sale that reaches the limit also
            // ends the fever: with a limit of 10 and 9 counted, this one makes 10 and endFever is
            // called.
            shops->addFeverSaleCount(shop, 1);
            if (shops->getFeverSaleCount(shop) >= rules->getFeverSaleLimit())
            {
                rules->endFever(shop);
            }
        }
        rules->updateRestingFoods(shop, 1);
    }
    // The car is refreshed after any outcome of the serving, not just after a sale.
    if (car != nullptr)
    {
        car->updateParameters();
    }
    return result;
}

// ---- Hunger, balloons and new marks ----

void CHomeLayer::updateHungry()
{
    if (mpHungryNode != nullptr)
    {
        CSavedataUtility* rules = CSavedataUtility::getInstance();
        // The sign waits for the end of the tutorial and then shows only at exactly 0; a value of
        // 1 already hides it.
        mpHungryNode->setVisible(rules->isTutorialCompleted() && rules->getUser()->getManpuku() == 0);
    }
}

void CHomeLayer::setupBalloons()
{
    // The scene is entered again after every scene pushed over it. Its balloons keep their bob and
    // listener: another bob on top would swing them further at each return.
    if (balloonsFloating_)
    {
        updateBalloons();
        return;
    }
    balloonsFloating_ = true;
    for (std::size_t i = 0; i < balloons_.size(); ++i)
    {
        e2d::Node* balloon = balloons_[i];
        if (balloon == nullptr)
        {
            continue;
        }
        if (auto* sprite = dynamic_cast<e2d::Sprite*>(balloon))
        {
            // Index 3 gives icon_balloon_3.png. Even a ten-digit index needs only 28 characters
            // with the closing zero, so 40 are enough.
            char frame[40];
            std::snprintf(frame, sizeof frame, "icon_balloon_%u.png", static_cast<unsigned>(i));
            setSpriteFrameWithName(sprite, frame);
        }
        // The bob starts from a call after the wait: an endless action inside a sequence would end
        // with the sequence, at once.
        balloon->runAction(e2d::Sequence::createWithTwoActions(
            e2d::DelayTime::create(static_cast<float>(i) * 0.25f), e2d::CallFunc::create([balloon] {
                // The two moves of 12 points cancel out, so a cycle of 4 s ends where it began.
                // Being relative, they leave the height gained in touchBalloon in place. The
                // starting delays differ by 0.25 s, so balloon 4 begins 1 s after balloon 0.
                balloon->runAction(e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(
                    e2d::EaseSineInOut::create(e2d::MoveBy::create(2.0f, e2d::Vec2(0.0f, -12.0f))),
                    e2d::EaseSineInOut::create(e2d::MoveBy::create(2.0f, e2d::Vec2(0.0f, 12.0f))))));
            })));
        if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
        {
            // A touch that hits a balloon goes no further. When touchBalloon returns false the
            // touch is not claimed and passes on to whatever else listens.
            touches->setSwallowTouches(true);
            touches->onTouchBegan = [this, balloon](e2d::Touch* touch, e2d::Event*) {
                return touchBalloon(balloon, touch->getLocation());
            };
            getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, balloon);
        }
    }
    updateBalloons();
}

void CHomeLayer::updateBalloons()
{
    const CSavedataUpgrade* upgrades = CSavedataUtility::getSavedataUpgrade();
    for (std::size_t i = 0; i < balloons_.size(); ++i)
    {
        if (balloons_[i] != nullptr)
        {
            // Index and kind differ by one: balloons_[2] shows when the upgrade of kind 3 has a
            // level above 0.
            balloons_[i]->setVisible(upgrades->getLevel(static_cast<std::uint32_t>(i + 1)) != 0);
        }
    }
}

bool CHomeLayer::touchBalloon(e2d::Node* balloon, const e2d::Vec2& worldPoint)
{
    // The listener stays attached to a hidden balloon, so visibility has to be tested here.
    if (balloon == nullptr || !balloon->isVisible())
    {
        return false;
    }
    const e2d::Size size = balloon->getContentSize();
    const e2d::Vec2 point = balloon->convertToNodeSpace(worldPoint);
    // The hit area is a circle around the middle of the content, edge included: on an 80 by 80
    // balloon the centre is (40, 40), and a touch at (70, 80) is exactly 50 away and counts. The
    // distance is measured in the balloon's own space, so the circle grows with its scale.
    if (point.distance(e2d::Vec2(size.width / 2.0f, size.height / 2.0f)) > kHomeBalloonTouchRadius)
    {
        return false;
    }
    CArborSound::playSe(CArborSound::Se::Bubble);
    // A touch during an earlier swell starts again from the normal size.
    balloon->setScale(1.0f);
    balloon->runAction(
        e2d::Sequence::createWithTwoActions(e2d::ScaleTo::create(0.2f, 1.2f), e2d::ScaleTo::create(0.2f, 1.0f)));
    // Each touch lifts the balloon by 36 points, and nothing in this class brings it down again.
    // The check waits for the end of the lift, when the new height has been reached.
    balloon->runAction(e2d::Sequence::createWithTwoActions(
        e2d::EaseSineInOut::create(e2d::MoveBy::create(0.2f, e2d::Vec2(0.0f, 36.0f))),
        e2d::CallFunc::create([this] { checkBalloonFloat(); })));
    return true;
}

void CHomeLayer::checkBalloonFloat()
{
    // With a screen height of 960 the line is at 780: a balloon at y 770 in a container at y 0
    // stops the check, and one more lift to 806 passes it. The bob moves the height too, by up to
    // 12 points.
    const float top = getScreenHeight() - kHomeBalloonFloatTop;
    bool any = false;
    for (e2d::Node* balloon : balloons_)
    {
        if (balloon == nullptr)
        {
            continue;
        }
        any = true;
        // Hidden balloons are compared as well, so one waiting below the line holds back the
        // count, although it cannot be touched yet.
        if (mpBalloonNode->getPositionY() + balloon->getPositionY() < top)
        {
            return;
        }
    }
    // Without this test a layout with no balloons would pass the loop above and be counted as a
    // success.
    if (!any)
    {
        return;
    }
    CSavedataUtility::getSavedataLog()->addBalloonCount(1);
    checkAchievements(kHomeAchievementBalloon);
}

void CHomeLayer::setupNew()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const CSavedataConfig* config = rules->getConfig();
    // A window may stand over the marks: what they show as waits for it to go.
    mpMenuNew->setVisible(config->isNew(homemarks::kNewMenu) && rules->isUpgradeUnlocked());
    mpQuestNew->setVisible(config->isNew(homemarks::kNewQuest));
    if (mpAdviserNew == nullptr)
    {
        return;
    }
    // The cases run in order of precedence. A disabled button never carries a mark, whatever the
    // save says; after that the first flag set decides, and with neither flag set an achieved
    // mission shows the mark.
    if (mpAdviserButton == nullptr || !mpAdviserButton->isEnabled())
    {
        mpAdviserNew->setVisible(false);
    }
    else if (config->isNew(homemarks::kNewAdviser))
    {
        mpAdviserNew->setVisible(true);
    }
    else if (config->isNew(homemarks::kNewChef))
    {
        // The mark points at the ending's replay, which waits for the ending.
        mpAdviserNew->setVisible(isEndingReplayOpen() || rules->hasAchievedMission());
    }
    else
    {
        mpAdviserNew->setVisible(rules->hasAchievedMission());
    }
}

// Leaves a single target for the tutorial step: in step 1 the first car's button, in step 14 the
// dungeon button. Other steps get no arrow, only the three disabled buttons. Nothing here enables
// a button again. The first car comes from setupShopCars, which therefore has to run before.
void CHomeLayer::tutorialControl(CTutorialText::Tutorial tutorial)
{
    keepLookWhenDisabled(mpMenuButton);
    keepLookWhenDisabled(mpDungeonButton);
    setHomeButtonEnabled(mpAdviserButton, false);
    setHomeButtonEnabled(mpPlayerButton, false);
    setHomeButtonEnabled(mpMenuButton, false);
    CBaseScene* scene = scene_;
    if (tutorial == 1)
    {
        setHomeButtonEnabled(mpDungeonButton, false);
        e2d::Node* button = cars_[0].button;
        if (scene != nullptr && button != nullptr)
        {
            scene->showTutorialArrowAt(button);
        }
    }
    else if (tutorial == 14)
    {
        // If the car's button is missing or of another class the cast gives null, which
        // setHomeButtonEnabled ignores.
        keepLookWhenDisabled(dynamic_cast<e2d::extension::ControlButton*>(cars_[0].button));
        setHomeButtonEnabled(dynamic_cast<e2d::extension::ControlButton*>(cars_[0].button), false);
        if (scene != nullptr && mpDungeonButton != nullptr)
        {
            scene->showTutorialArrowAt(mpDungeonButton);
        }
    }
}

void CHomeLayer::setVisitorsQuiet(bool quiet)
{
    // canTalk reads this flag, so new talk is refused from here on. Ending the quiet only lifts
    // the refusal and brings no balloon back.
    visitorsQuiet_ = quiet;
    if (quiet)
    {
        CVisitor::hideBalloons(mpCarNode, nullptr);
    }
}

std::vector<e2d::Node*> CHomeLayer::getControls()
{
    // The cars and the characters stand in nodes of their own: the layer's own buttons are the
    // controls.
    std::vector<e2d::Node*> controls{mpMenuNew, mpQuestNew};
    // Only direct children are looked at, so buttons nested deeper, such as those on the cars, are
    // not found.
    for (e2d::Node* child : getChildren())
    {
        if (dynamic_cast<e2d::extension::ControlButton*>(child) != nullptr)
        {
            controls.push_back(child);
        }
    }
    return controls;
}

// ---- Buttons ----

void CHomeLayer::onShopButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    e2d::Node* root = button != nullptr ? button->getParent() : nullptr;
    // The shop number is the tag of the button's parent. Without a parent it becomes 0, and the
    // range test below then returns before root is used.
    const int shop = root != nullptr ? root->getTag() : 0;
    // A button whose parent is not one of the six cars of the car node does nothing.
    if (shop < 1 || shop > kShopCount || root->getParent() != mpCarNode)
    {
        e2d::log("CHomeLayer: a shop button outside the six cars (parent tag %d) does nothing", shop);
        return;
    }
    if (CHomeScene* scene = homeScene())
    {
        scene->onShopButtonPushed(static_cast<ShopCategory>(shop));
    }
}

void CHomeLayer::onAdviserButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CHomeScene* scene = homeScene())
    {
        scene->onAdviserButtonPushed();
    }
    if (mpAdviserNew != nullptr)
    {
        // Only the display changes here. The next setupNew decides afresh from the save, so the
        // mark returns if its condition still holds.
        mpAdviserNew->setVisible(false);
    }
}

void CHomeLayer::onPlayerButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CHomeScene* scene = homeScene())
    {
        scene->onPlayerButtonPushed();
    }
}

void CHomeLayer::onMenuButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CHomeScene* scene = homeScene())
    {
        scene->onMenuButtonPushed();
    }
    // The mark goes even when no home scene was there to take the push.
    mpMenuNew->setVisible(false);
}

void CHomeLayer::onCookButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CHomeScene* scene = homeScene())
    {
        scene->onCookButtonPushed();
    }
}

void CHomeLayer::onDungeonButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CHomeScene* scene = homeScene())
    {
        scene->onDungeonButtonPushed();
    }
    // Hidden after the scene has handled the push, so a setupNew run during that call cannot leave
    // the mark showing.
    mpQuestNew->setVisible(false);
}
