/*
 * Runs one trip through a dungeon, from the walk-in to the way home. After setup, startRun opens
 * the first wave; a timer sends in punyons tick by tick, then a second timer polls until the party
 * may stand still. The stop leads to a break, a bonus scene or the finish, and a paid continue
 * opens the next wave. Turning back and finishing both hand over to the collecting, whose
 * callbacks count the punyons until the closing action runs. The lists of followers and waiters
 * and the counts of created, collected and delivered punyons tie these stages together.
 */
#include "scenes/quest/dungeon/CDungeonLayer.h"

#include "cockpit/CCockpit.h"
#include "common/CBaseScene.h"
#include "common/COverlayFollower.h"
#include "common/SpreadApart.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseDungeonTalk.h"
#include "data/CDatabaseEvent.h"
#include "data/CDatabasePunyon.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scene/WorldBox.h"
#include "scenes/event/CEventScreen.h"
#include "scenes/quest/dungeon/CDungeonBackground.h"
#include "scenes/quest/dungeon/CDungeonBonusEvent.h"
#include "scenes/quest/dungeon/CDungeonCharacter.h"
#include "scenes/quest/dungeon/CDungeonPlayer.h"
#include "scenes/quest/dungeon/CDungeonScene.h"
#include "scenes/quest/dungeon/CDungeonStuff.h"
#include "scenes/quest/dungeon/CGetStuffNotification.h"
#include "scenes/quest/dungeon/DungeonRules.h"
#include "scenes/quest/window/CStaminaHealWindow.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {
constexpr std::uint32_t kHarvestUpgrade = 2;
constexpr std::uint32_t kTutorialTalkEvent = 8;
constexpr std::uint32_t kAchievementStuffs = 9;
constexpr std::uint32_t kAchievementBonusEvents = 13;
// Compared with the first value of the drawn present, which is also cast to
// CDungeonBackground::Present, so these numbers and that enum must agree.
constexpr std::uint32_t kPresentEgg = 1;
constexpr std::uint32_t kPresentCP = 2;

// A node's shown box (e2d::shownBox: a bare holder's is its children's) in its parent's space.
e2d::Rect boxInParent(const e2d::Node* node)
{
    const e2d::Node* parent = node->getParentConst();
    const e2d::Rect box = e2d::shownBox(node);
    return parent != nullptr ? e2d::RectApplyAffineTransform(box, parent->getWorldToNodeAffineTransform()) : box;
}
} // namespace

const CLytBindings<CDungeonLayer>& CDungeonLayer::lytBindings()
{
    static const CLytBindings<CDungeonLayer> bindings{
        "Classes/scenes/quest/dungeon/CDungeonLayer",
        {LYT_MEMBER(CDungeonLayer, mpBgNode), LYT_MEMBER(CDungeonLayer, mpCharacterNode),
         LYT_MEMBER(CDungeonLayer, mpStaminaNode), LYT_MEMBER(CDungeonLayer, mpNextButtonNode),
         LYT_MEMBER(CDungeonLayer, mpFgImage), LYT_MEMBER(CDungeonLayer, mpCountNode),
         LYT_MEMBER(CDungeonLayer, mpStaminaLabel), LYT_MEMBER(CDungeonLayer, mpReturnButton),
         LYT_MEMBER(CDungeonLayer, mpNextButton)},
        {LYT_CONTROL_HANDLER(CDungeonLayer, onNextButtonPushed), LYT_CONTROL_HANDLER(CDungeonLayer, onReturnButtonPushed)},
        {}};
    return bindings;
}

e2d::Scene* CDungeonLayer::getScene() const
{
    if (scene_ != nullptr)
    {
        return scene_;
    }
    return CLytLayer<CDungeonLayer>::getScene();
}

void CDungeonLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // The markers lend only their positions to dropAt and are not meant to be seen. They are found
    // by tags from 0 up to kSpawnMarkers - 1.
    for (int tag = 0; tag < kSpawnMarkers; ++tag)
    {
        if (e2d::Node* marker = mpCharacterNode->getChildByTag(tag))
        {
            marker->setVisible(false);
        }
    }
    mpNextButtonNode->setVisible(false);
    mpReturnButton->setVisible(false);
    // Depth follows height on the screen, and the party moves all the time, so the order is
    // renewed ten times a second.
    scheduleCallback([this](float) { reorderCharacters(); }, 0.1f, "reorder");
    // A timer runs after the actions have moved the party: the counts' one pass of the frame.
    scheduleCallback([this](float) { placeCounts(mpCountNode); }, 0.0f, "place_counts");
}

// Builds the party, the background and the notification and keeps what the draws need later. Parts
// that cannot be created stay null and are tested for at each use. The counters of the run are not
// reset here, so a layer serves one run.
void CDungeonLayer::setup(const CDungeonData& dungeon, const CFoodData& dish, bool categoryMatch, bool dailyTaste)
{
    player_ = CDungeonPlayer::create();
    if (player_ != nullptr)
    {
        player_->setup(CDungeonScene::kPlayerCharacterId);
        mpCharacterNode->addChild(player_);
    }
    // The dungeon's kind decides the chef, and the chef is the partner who walks along.
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(dungeon.kind);
    partner_ = CDungeonCharacter::create();
    if (partner_ != nullptr)
    {
        partner_->setup(chef_.id);
        mpCharacterNode->addChild(partner_);
    }
    background_ = CDungeonBackground::create();
    if (background_ != nullptr)
    {
        background_->setup(dungeon);
        background_->startScroll();
        mpBgNode->addChild(background_);
    }
    notification_ = CGetStuffNotification::create();
    if (notification_ != nullptr)
    {
        notification_->setup(dungeon);
        addChild(notification_);
    }
    setSpriteImage(mpFgImage, dungeon.getForegroundFileName());
    char cost[24];
    // A cost of 5 reads "-5". The longest 32-bit number needs a sign, ten digits and the end mark,
    // 12 characters, so the buffer has room to spare.
    std::snprintf(cost, sizeof cost, "-%u", dungeon.getContinueStamina());
    mpStaminaLabel->setString(cost);

    waveCount_ = kWaveCount;
    // Kept for the whole run as the candidates of selectRandomStuff; only their stocks are read
    // afresh for each draw.
    stuffs_ = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(dungeon.id);
    dungeon_ = dungeon;
    dish_ = dish;
    categoryMatch_ = categoryMatch;
    dailyTaste_ = dailyTaste;
}

void CDungeonLayer::startRun()
{
    if (player_ != nullptr)
    {
        player_->walkIn();
    }
    if (partner_ != nullptr)
    {
        partner_->walkIn();
    }
    progress();
}

// ---- waves ----

void CDungeonLayer::progress()
{
    // Both sides of the comparison in waitForStop start level: arrivals go back to 0 here, and the
    // first tick empties the list of waiters.
    subWave_ = 0;
    arrived_ = 0;
    ++wave_;
    scheduleCallback([this](float) { nextWave(); }, 0.4f, "wave");
    // The first tick comes at once and the timer brings the others. If kTicksPerWave were 5, the
    // ticks would fall at 0, 0.4, 0.8, 1.2 and 1.6 s, and the call at 2.0 s would close the wave.
    nextWave();
    if (background_ != nullptr)
    {
        background_->startScroll();
    }
    mpReturnButton->setVisible(false);
}

// Works in two stages: while ticks are left it brings in punyons, and the call after the last tick
// closes the wave. Closing means one of three things: the table for the finish, a bonus scene, or
// waiters for a break.
void CDungeonLayer::nextWave()
{
    if (subWave_ < kTicksPerWave)
    {
        stepIfNeeded();
        if (waiting_.empty())
        {
            appearNormalPunyon();
        }
        else
        {
            // The first tick after a break: the waiters join instead of new punyons.
            for (CDungeonPunyon* punyon : waiting_)
            {
                punyon->moveToPlayer();
                following_.push_back(punyon);
            }
            waiting_.clear();
        }
        ++subWave_;
        return;
    }
    unscheduleCallback("wave");
    startWaiting();
    bool end = false;
    if (wave_ >= waveCount_)
    {
        complete_ = true;
        end = true;
    }
    else
    {
        // Both tests turn at the same number: with a limit of 100, 99 punyons go on and 100 end
        // the run. The limit is checked only when a wave closes, so the last wave may go beyond
        // it.
        complete_ = created_ > kMaxPunyons - 1;
        end = created_ >= kMaxPunyons;
    }
    if (end)
    {
        // Holds waitForStop back while the table moves in. No waiters come in this case, so the
        // flag is the only thing that delays the arrival test. Without a background no callback
        // would clear it, hence the reset below.
        tableMoving_ = true;
        if (background_ == nullptr)
        {
            tableMoving_ = false;
            return;
        }
        background_->showTable([this] {
            tableMoving_ = false;
            waitForStop();
        });
        return;
    }
    CSavedataShop* shops = CSavedataUtility::getSavedataShop();
    const bool drawn = dungeon_rules::drawBonus(CSavedataUtility::getInstance()->isTutorialCompleted(),
                                                shops->getBonusWaitCount(chefShop()), dish_.isRainbow(), dailyTaste_);
    // One bonus scene a run at most. The draw uses the shop's saved count of waves without a
    // bonus, which goes back to 0 on a hit and grows by 1 otherwise, also when a second hit is
    // turned down.
    if (drawn && !bonusDone_)
    {
        bonusPending_ = true;
        bonusDone_ = true;
        shops->setBonusWaitCount(chefShop(), 0);
        // No waiters yet: with 0 arrived and 0 waiting the party can stop for the scene, and
        // finishBonus brings the waiters afterwards.
        return;
    }
    shops->addBonusWaitCount(chefShop(), 1);
    appearWaitingPunyon();
}

void CDungeonLayer::startWaiting()
{
    scheduleCallback([this](float) { waitForStop(); }, 0.1f, "wait");
}

void CDungeonLayer::waitForStop()
{
    // Reached from the timer and from the end of the table's move. The background stops as soon as
    // everyone has arrived, but the stop itself also waits for a step still under way.
    if (arrived_ == waiting_.size() && !tableMoving_)
    {
        if (background_ != nullptr)
        {
            background_->stopScroll();
        }
        if (!stepping_)
        {
            // Must come before onStop: a bonus without a scene finishes inside that call and
            // starts this same timer anew, and cancelling afterwards would kill the new wait.
            unscheduleCallback("wait");
            onStop();
            return;
        }
    }
    // Steps still owed for collected stuff are made up here while the party waits, at most one a
    // call.
    stepIfNeeded();
}

void CDungeonLayer::onStop()
{
    // A finish and a pending bonus cannot meet, since a wave that ends the run returns before the
    // bonus is drawn.
    if (complete_)
    {
        onComplete();
    }
    else if (bonusPending_)
    {
        // Cleared before the scene, because finishBonus leads to another stop, and that one has to
        // be the break.
        bonusPending_ = false;
        appearBonusPunyon();
    }
    else
    {
        coffeeBreak();
    }
}

void CDungeonLayer::dropAt(CDungeonPunyon* punyon, int marker)
{
    // More punyons than markers wrap round: with 5 markers, number 6 falls at marker 1. The
    // markers share the punyon's parent, so the position needs no conversion.
    e2d::Node* spot = mpCharacterNode->getChildByTag(marker % kSpawnMarkers);
    punyon->appear(spot != nullptr ? spot->getPosition() : e2d::Vec2(getScreenHalfWidth(), 700.0f));
}

void CDungeonLayer::appearNormalPunyon()
{
    const std::uint32_t n = getNextPunyonNumber();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        CDungeonPunyon* punyon = createRandomPunyon(CDungeonPunyon::Mode::Normal, false);
        if (punyon == nullptr)
        {
            // Null means that no kind could be chosen or no punyon built; the rest of the batch is
            // dropped and the wave goes on with those already in.
            break;
        }
        dropAt(punyon, static_cast<int>(i));
        // These count as followers from the moment they drop, unlike the waiters, who join at the
        // first tick of the next wave.
        following_.push_back(punyon);
    }
    reorderCharacters();
}

void CDungeonLayer::appearWaitingPunyon()
{
    // Counts this batch only. Each waiter reports its arrival through the callback below, and the
    // party stops when the reports match the length of the list.
    arrived_ = 0;
    const std::uint32_t n = getNextPunyonNumber();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        CDungeonPunyon* punyon = createRandomPunyon(CDungeonPunyon::Mode::Waiting, false);
        if (punyon == nullptr)
        {
            break;
        }
        dropAt(punyon, static_cast<int>(i));
        punyon->setAppearedCallback([this] { ++arrived_; });
        waiting_.push_back(punyon);
    }
    reorderCharacters();
}

void CDungeonLayer::appearBonusPunyon()
{
    CDungeonPunyon* punyon = createRandomPunyon(CDungeonPunyon::Mode::Bonus, true);
    CDungeonBonusEvent* event = CDungeonBonusEvent::create(chefShop());
    if (event == nullptr)
    {
        // No scene for the shop: the bonus punyon joins at once.
        if (punyon != nullptr)
        {
            punyon->setPosition(e2d::Vec2(getScreenHalfWidth(), 600.0f));
        }
        finishBonus(punyon);
        return;
    }
    // The punyon is already a child of the same node, so it stays alive while the callback holds
    // its bare pointer. The cast is handed over before play, which starts the steps that use it.
    mpCharacterNode->addChild(event);
    event->setup(partner_, punyon, mpCharacterNode);
    event->play([this, punyon] { finishBonus(punyon); });
}

// Takes the run up again after a bonus, with or without a scene: shows the partner and the punyon
// whatever the scene left hidden, then makes up for the waiters held back at the close of the
// wave, so that an ordinary break follows.
void CDungeonLayer::finishBonus(CDungeonPunyon* punyon)
{
    if (partner_ != nullptr)
    {
        partner_->setVisible(true);
    }
    if (punyon != nullptr)
    {
        punyon->setVisible(true);
        following_.push_back(punyon);
        punyon->moveToFollowPoint();
    }
    if (background_ != nullptr)
    {
        background_->startScroll();
    }
    appearWaitingPunyon();
    startWaiting();
    // Counted before the achievements are checked, so that the check can include this scene.
    CSavedataUtility::getSavedataShop()->addBonusEventCount(chefShop(), 1);
    checkAchievements(kAchievementBonusEvents);
}

// ---- steps and depth ----

void CDungeonLayer::stepIfNeeded()
{
    // The numbers are unsigned: 0 - 1 would wrap round to a huge value and set off a step with
    // nothing collected.
    if (collected_ == 0)
    {
        return;
    }
    // One step for each further eight collected: 1 to 8 give 0, 9 gives 1, 17 gives 2. In the last
    // wave, or once the limit of punyons is reached, one more group of eight is needed, so with no
    // step made yet the first comes at 17 instead of 9.
    const std::uint32_t t = (collected_ - 1) / 8;
    const std::uint32_t s = (wave_ >= waveCount_ || created_ >= kMaxPunyons) ? steps_ + 1 : steps_;
    if (t > s)
    {
        ++steps_;
        stepCharacters();
    }
}

void CDungeonLayer::stepCharacters()
{
    if (player_ != nullptr)
    {
        player_->stepForward();
    }
    if (partner_ != nullptr)
    {
        partner_->stepForward();
    }
    // Waiters stay out of the step; they keep the places on which their arrival was counted.
    for (CDungeonPunyon* punyon : following_)
    {
        punyon->stepForward();
    }
    // For half a second this keeps waitForStop from going on to the stop.
    stepping_ = true;
    scheduleCallbackOnce([this](float) { stepping_ = false; }, 0.5f, "step");
}

void CDungeonLayer::reorderCharacters()
{
    if (player_ != nullptr)
    {
        // The lower on the screen, the nearer to the viewer: a height of 200 gives the order -200
        // and is drawn over a height of 300 with -300.
        player_->setLocalZOrder(static_cast<int>(-player_->getPositionY()));
    }
    if (partner_ != nullptr)
    {
        partner_->setLocalZOrder(static_cast<int>(-partner_->getPositionY()));
    }
    for (const std::vector<CDungeonPunyon*>* list : {&following_, &waiting_})
    {
        for (CDungeonPunyon* punyon : *list)
        {
            // Punyons give a sorting height of their own, which need not be the node's position.
            punyon->setLocalZOrder(static_cast<int>(-punyon->getSortY()));
        }
    }
}

std::vector<e2d::Node*> CDungeonLayer::getCountNodes() const
{
    std::vector<e2d::Node*> nodes;
    for (const std::vector<CDungeonPunyon*>* list : {&following_, &waiting_})
    {
        for (const CDungeonPunyon* punyon : *list)
        {
            const CDungeonStuff* item = punyon->getItem();
            // Punyons without an item or a label are left out, so the result can be shorter than
            // the party.
            if (item != nullptr && item->getCountLabel() != nullptr)
            {
                nodes.push_back(item->getCountLabel());
            }
        }
    }
    return nodes;
}

void CDungeonLayer::placeCounts(e2d::Node* counts)
{
    if (counts == nullptr)
    {
        return;
    }
    // Every count from its pile's place of this frame, then apart: a lift lasts one frame, so a
    // pile that stops moving (or a pass that skips one) never makes its count climb.
    const e2d::Vector<e2d::Node*> followers = counts->getChildren();
    const e2d::Mat4 toCounts = counts->getWorldToNodeTransform();
    std::vector<std::pair<CDungeonStuff*, COverlayFollower*>> piles;
    // The items of the piles on show, in the counts' space.
    std::vector<std::pair<const CDungeonStuff*, e2d::Rect>> items;
    for (e2d::Node* node : followers)
    {
        auto* follower = dynamic_cast<COverlayFollower*>(node);
        auto* pile = follower != nullptr ? dynamic_cast<CDungeonStuff*>(follower->getOwner()) : nullptr;
        // The call to follow also moves the count, so it runs for each follower before the pile is
        // tested. Followers of anything but a pile are placed and later spread apart, but take no
        // part in the choice of sides.
        if (follower == nullptr || !follower->follow() || pile == nullptr)
        {
            continue;
        }
        piles.emplace_back(pile, follower);
        for (const e2d::Sprite* item : pile->getItems())
        {
            // An item's box is in its parent's space. Through the world it is brought into the
            // counts' space, where it can be compared with the boxes of the counts.
            items.emplace_back(pile,
                               e2d::RectApplyTransform(item->getBoundingBox(),
                                                       toCounts * item->getParentConst()->getNodeToWorldTransform()));
        }
    }
    // A count that lies over a neighbour's items goes to the other side of its own, when that side
    // is clear and inside the frame: it keeps to its pile and covers no other. It stays on a side
    // while that is clear, so it does not flit to and fro as the party bobs.
    const float border = CBaseScene::kFrameBorder;
    const float frameLeft = counts->convertToNodeSpace(e2d::Vec2(border, 0.0f)).x;
    const float frameRight = counts->convertToNodeSpace(e2d::Vec2(getScreenWidth() - border, 0.0f)).x;
    // A second pass, because a count can be judged only when the items of all the neighbours are
    // known.
    for (auto& [pile, follower] : piles)
    {
        const CDungeonStuff* self = pile;
        const auto overNeighbour = [&items, self](const e2d::Rect& box) {
            return std::any_of(items.begin(), items.end(), [&box, self](const auto& item) {
                return item.first != self && item.second.intersectsRect(box);
            });
        };
        const e2d::Rect box = boxInParent(follower);
        const float middle = counts->convertToNodeSpace(pile->convertToWorldSpace(e2d::Vec2::ZERO)).x;
        if (pile->isCountOnLeft() && box.getMaxX() > middle)
        {
            // The frame has pushed it back over its own items: the right is where it starts.
            pile->setCountOnLeft(false);
            follower->follow();
            continue;
        }
        if (!overNeighbour(box))
        {
            continue;
        }
        e2d::Rect mirrored = box;
        // Mirrors the box about the pile's middle: with the middle at 100, a box from 110 to 150
        // lands on 50 to 90, since 200 - 150 = 50.
        mirrored.origin.x = 2.0f * middle - box.getMaxX();
        if (!overNeighbour(mirrored) && mirrored.getMinX() >= frameLeft && mirrored.getMaxX() <= frameRight)
        {
            pile->setCountOnLeft(!pile->isCountOnLeft());
            // Placed again at once, so the new side already shows in this frame.
            follower->follow();
        }
    }
    // Comes last, to part the counts that still overlap after the choice of sides.
    spreadApart(followers, boxInParent);
}

// ---- breaks ----

void CDungeonLayer::coffeeBreak()
{
    if (player_ != nullptr)
    {
        player_->takeBreak();
    }
    if (partner_ != nullptr)
    {
        partner_->takeBreak();
    }
    // The push that ended the last break disabled the button and shrank its node, so both are
    // restored before it springs up again.
    mpNextButton->setEnabled(true);
    mpNextButtonNode->setVisible(true);
    mpReturnButton->setVisible(true);
    mpNextButtonNode->setScale(0.0f);
    mpNextButtonNode->runAction(e2d::EaseBackOut::create(e2d::ScaleTo::create(0.3f, 1.0f)));
    // Only the first break of a tutorial run asks the scene for the next tutorial step.
    if (!CSavedataUtility::getInstance()->isTutorialCompleted() && wave_ == 1 && scene_ != nullptr)
    {
        scene_->checkTutorial();
    }
}

void CDungeonLayer::onNextButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (scene_ != nullptr)
    {
        scene_->hideTutorialArrow();
    }
    onContinue();
}

// Pays for the next wave and starts it. With too little stamina, say 3 for a cost of 5, nothing is
// paid and the heal window opens; its callback comes back here and tests again, so a heal that
// falls short opens the window once more. The button stays enabled meanwhile, which lets that
// second call pass the test below.
void CDungeonLayer::onContinue()
{
    const std::uint32_t cost = dungeon_.getContinueStamina();
    CSavedataUser* user = CSavedataUtility::getSavedataUser();
    if (user->getStamina() < cost)
    {
        CStaminaHealWindow* heal = CStaminaHealWindow::create();
        if (heal == nullptr)
        {
            return;
        }
        heal->setup(CStaminaHealWindow::Kind::Shortage, cost, false);
        heal->setCallback([this] {
            if (scene_ != nullptr && scene_->getCockpit() != nullptr)
            {
                scene_->getCockpit()->refreshAll();
            }
            onContinue();
        });
        windowParentOf(scene_)->addChild(heal);
        heal->show();
        return;
    }
    // A second push while the button shrinks away pays nothing more.
    if (!mpNextButton->isEnabled())
    {
        return;
    }
    mpNextButton->setEnabled(false);
    mpNextButtonNode->runAction(
        e2d::Sequence::create(e2d::EaseBackIn::create(e2d::ScaleTo::create(0.2f, 0.0f)), e2d::Hide::create(), nullptr));
    user->subStamina(cost);
    if (scene_ != nullptr && scene_->getCockpit() != nullptr)
    {
        scene_->getCockpit()->refreshStamina();
    }
    // Before progress, whose first tick adds to the followers: only those who stood through the
    // break as followers are set walking here, while newcomers get their own move from that tick.
    startWalking();
    progress();
    CArborSound::playSe(CArborSound::Se::Step);
}

void CDungeonLayer::onReturnButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click);
    onEnd();
}

void CDungeonLayer::onEnd()
{
    // The cast gives both pointers the same type, which the braced list needs.
    for (CDungeonCharacter* character : {static_cast<CDungeonCharacter*>(player_), partner_})
    {
        if (character != nullptr)
        {
            character->walkAhead();
            character->moveToFinishPoint(false);
        }
    }
    // The return button shows only in a break, where the run is not complete, so this takes the
    // branch in which the player releases the followers.
    enableCollectStuffs();
    mpNextButtonNode->setVisible(false);
    mpReturnButton->setVisible(false);
}

void CDungeonLayer::startWalking()
{
    if (player_ != nullptr)
    {
        player_->walkAhead();
    }
    if (partner_ != nullptr)
    {
        partner_->walkAhead();
    }
    for (CDungeonPunyon* punyon : following_)
    {
        punyon->startWalking();
    }
}

// ---- the end ----

void CDungeonLayer::onComplete()
{
    for (CDungeonCharacter* character : {static_cast<CDungeonCharacter*>(player_), partner_})
    {
        if (character != nullptr)
        {
            character->moveToFinishPoint(true);
        }
    }
    // Collecting opens only when the effect is over, so no delivery runs beneath it.
    showClearEffect([this] { enableCollectStuffs(); });
}

// Grows the picture for 0.5 s, holds it for 1.0 s, puts the food on show at 1.5 s and calls back
// at 1.7 s, after the shrinking. Without the picture the food and the callback come at once, so
// the run still gets to its end.
void CDungeonLayer::showClearEffect(std::function<void()> callback)
{
    CArborSound::playSe(CArborSound::Se::Gong, 0.5f);
    e2d::Sprite* clear = e2d::Sprite::create("dungeon_complete.png");
    if (clear == nullptr)
    {
        if (background_ != nullptr)
        {
            background_->showFood(dish_);
        }
        if (callback)
        {
            callback();
        }
        return;
    }
    clear->setPosition(e2d::Vec2(getScreenHalfWidth(), 600.0f));
    clear->setScale(0.0f);
    addChildAtZOrder(clear, 2);
    clear->runAction(e2d::Sequence::create(e2d::EaseBackOut::create(e2d::ScaleTo::create(0.5f, 1.0f)),
                                           e2d::DelayTime::create(1.0f), e2d::CallFunc::create([this] {
                                               if (background_ != nullptr)
                                               {
                                                   background_->showFood(dish_);
                                               }
                                           }),
                                           e2d::ScaleTo::create(0.2f, 0.0f), e2d::CallFunc::create([callback] {
                                               if (callback)
                                               {
                                                   callback();
                                               }
                                           }),
                                           e2d::RemoveSelf::create(true), nullptr));
}

void CDungeonLayer::enableCollectStuffs()
{
    if (CSavedataUtility::getInstance()->isTutorialCompleted())
    {
        CInstantMessageWindow::show("回收食材吧！", isTallScreen() ? 0.0f : 500.0f, 2.0f);
    }
    else if (scene_ != nullptr)
    {
        scene_->checkTutorial();
    }
    // A complete run has the followers deliver and ends in a present. A run turned back lets the
    // player release them by tapping and ends when the last has left.
    if (complete_)
    {
        for (CDungeonPunyon* punyon : following_)
        {
            punyon->setDelivering();
            punyon->setDeliveredCallback([this] { onDelivered(); });
            // Leaving counts for nothing here; a complete run is counted by deliveries in
            // onDelivered.
            punyon->setLeftCallback([] {});
        }
        // Nobody to bring anything: the present comes at once.
        if (following_.empty())
        {
            showPresent();
        }
        return;
    }
    for (CDungeonPunyon* punyon : following_)
    {
        punyon->setReleasable();
        // Two separate counts: released_ grows with the tap, delivered_ when the punyon has gone.
        // The tray depends on the first and the end of the run on the second.
        punyon->setTappedCallback([this] { ++released_; });
        punyon->setLeftCallback([this] {
            ++delivered_;
            if (delivered_ >= following_.size())
            {
                finishAction();
            }
        });
        punyon->setTrayQuestion([this, punyon] {
            // Answers no until all are released. With three followers, two taps still give no;
            // after the third the asking punyon gets the callback that makes the player drop the
            // tray.
            if (released_ < following_.size())
            {
                return false;
            }
            punyon->setTrayCallback([this] {
                if (player_ != nullptr)
                {
                    player_->dropTray();
                }
            });
            return true;
        });
    }
    for (CDungeonPunyon* punyon : waiting_)
    {
        // Waiters have not joined the followers, so they go by themselves and are in neither
        // count.
        punyon->leave();
    }
    // Nobody to release: the way back ends at once.
    if (following_.empty())
    {
        finishAction();
    }
}

void CDungeonLayer::onDelivered()
{
    // Holds the count before this delivery, so 0 marks the first one, which sets off the smoke and
    // takes the tutorial arrow away.
    const std::uint32_t d = delivered_++;
    if (d == 0)
    {
        CArborSound::playSe(CArborSound::Se::Smoke);
        if (background_ != nullptr)
        {
            background_->showSmokes();
        }
        if (scene_ != nullptr)
        {
            scene_->hideTutorialArrow();
        }
    }
    // Checked apart from the first: a run of one punyon has its first delivery as its last.
    if (d + 1 >= created_)
    {
        showPresent();
    }
}

void CDungeonLayer::showPresent()
{
    if (presentShown_)
    {
        return;
    }
    presentShown_ = true;
    const std::pair<std::uint32_t, std::uint32_t> present = getRandomPresent();
    // Kept in fields, not paid yet: the box's callback or finishAction pays it out through
    // checkOutPresents.
    presentKind_ = present.first;
    presentAmount_ = present.second;
    if (background_ != nullptr)
    {
        background_->showPresentBox(static_cast<CDungeonBackground::Present>(present.first), present.second, [this] {
            for (CDungeonCharacter* character : {static_cast<CDungeonCharacter*>(player_), partner_})
            {
                if (character != nullptr)
                {
                    character->faceFront();
                }
            }
            checkOutPresents();
            finishTalk();
        });
    }
    // The two look aside while the box is up; its callback turns them to the front again before
    // the present is paid and the talk begins.
    for (CDungeonCharacter* character : {static_cast<CDungeonCharacter*>(player_), partner_})
    {
        if (character != nullptr)
        {
            character->faceSide();
        }
    }
}

// Called both when the box is done and from finishAction. Setting the amount to 0 after payment
// makes the second call do nothing, so the present is paid once.
void CDungeonLayer::checkOutPresents()
{
    if (presentAmount_ == 0)
    {
        return;
    }
    if (presentKind_ == kPresentCP)
    {
        CSavedataUtility::getSavedataShop()->addCP(chefShop(), presentAmount_);
    }
    else if (presentKind_ == kPresentEgg)
    {
        CSavedataUtility::getSavedataUser()->addEgg(presentAmount_);
        // The cockpit is taken from the scene running now, which may be null or have none; the
        // eggs are saved either way.
        CBaseScene* running = CBaseScene::getRunningBaseScene();
        if (running != nullptr && running->getCockpit() != nullptr)
        {
            running->getCockpit()->refreshEgg();
        }
    }
    presentAmount_ = 0;
}

void CDungeonLayer::finishTalk()
{
    scheduleCallbackOnce(
        [this](float) {
            CSavedataUtility* rules = CSavedataUtility::getInstance();
            // The talk depends on the present: 2 for CP and 3 for the rest, unless a random talk
            // is allowed for the shop, which turns either into 1. During the tutorial the kind is
            // ignored and the fixed event is used.
            std::uint32_t kind = presentKind_ == kPresentCP ? 2 : 3;
            if (rules->enableRandomTalk(chefShop()))
            {
                kind = 1;
            }
            const std::uint32_t eventNo =
                rules->isTutorialCompleted()
                    ? CDatabase::getDungeonTalkDatabase()->getRandomEventNo(chefShop(), kind)
                    : kTutorialTalkEvent;
            CEventScreen* screen = CEventScreen::create();
            if (screen == nullptr || getParent() == nullptr)
            {
                // Without a screen or a parent to hold it the talk is skipped, and the run still
                // goes on to its end.
                finishAction();
                return;
            }
            screen->setEventData(CDatabase::getEventDatabase()->getDataWithNo(eventNo));
            // Added beside this layer, not inside it, with the highest order there is, so the talk
            // covers the layer.
            getParent()->addChildAtZOrder(screen, std::numeric_limits<int>::max());
            screen->play([this] { finishAction(); });
        },
        0.5f, "finish_talk");
}

void CDungeonLayer::finishAction()
{
    // Several ways lead here: the last punyon leaving, a return without followers and the end of
    // the talk. The flag lets the first through, so the closing action and the scene change are
    // scheduled once.
    if (finishing_)
    {
        return;
    }
    finishing_ = true;
    scheduleCallbackOnce(
        [this](float) {
            if (partner_ != nullptr)
            {
                // The partner gets no callback: only the player's action leads on to the scene
                // change, so that is asked for once even with both on stage.
                partner_->doFinishAction(nullptr);
            }
            if (player_ != nullptr)
            {
                player_->doFinishAction([this] { finishScene(); });
            }
            else
            {
                finishScene();
            }
        },
        1.3f, "finish_action");
    // Runs now, not after the 1.3 s of the timer above, so a present still owed is saved before
    // the closing action begins.
    checkOutPresents();
    if (notification_ != nullptr)
    {
        notification_->show();
    }
    checkAchievements(kAchievementStuffs);
}

void CDungeonLayer::finishScene()
{
    // A key of its own: a finish action without frames calls back at once, from inside the
    // "finish_action" timer, which would cancel a timer of its key scheduled there.
    scheduleCallbackOnce(
        [this](float) {
            if (scene_ != nullptr)
            {
                scene_->goHome();
            }
        },
        1.0f, "finish_scene");
}

void CDungeonLayer::tutorialControl(std::uint32_t tutorial)
{
    // Comes before the disabling, so that the button keeps its look. The tutorial thus bars the
    // way back at a break, and this holds even when there is no scene to show a pointer.
    keepLookWhenDisabled(mpReturnButton);
    mpReturnButton->setEnabled(false);
    if (scene_ == nullptr)
    {
        return;
    }
    if (tutorial == kTutorialCollect)
    {
        scene_->showTutorialSwipe(e2d::Vec2(getScreenHalfWidth(), 200.0f));
    }
    else if (tutorial == kTutorialNext)
    {
        scene_->showTutorialArrowAt(mpNextButton);
    }
}

// ---- rules ----

CDungeonPunyon* CDungeonLayer::createRandomPunyon(CDungeonPunyon::Mode mode, bool bonus)
{
    // Draws a kind that lives in this dungeon, then the stuff and its amount, and returns the
    // punyon as a child of the character node. The caller still has to place it and put it in a
    // list.
    const std::vector<CPunyonData> kinds = CDatabase::getPunyonDatabase()->getDataWithDungeonKind(dungeon_.kind);
    const dungeon_rules::PunyonChoice choice = dungeon_rules::choosePunyon(kinds.size(), bonus, dailyTaste_);
    if (!choice.valid)
    {
        return nullptr;
    }
    CDungeonPunyon* punyon = CDungeonPunyon::create();
    if (punyon == nullptr)
    {
        return nullptr;
    }
    punyon->setScene(scene_);
    const std::uint32_t stuffId = CDatabase::getNeoStuffDatabase()->getDataWithID(selectRandomStuff(bonus)).id;
    // A bonus amount goes by the dungeon's level, an ordinary one by the harvest upgrade and
    // whether the kind drawn is rare. The shift below doubles either, so 6 becomes 12.
    std::uint32_t count = bonus ? dungeon_rules::bonusStuffNumber(dungeon_.level) : getRandomStuffNumber(choice.rare);
    if (doubled_)
    {
        count <<= 1;
    }
    punyon->setup(kinds[choice.index].id, stuffId, count, mode);
    // Needs the item that setup has made. Its count moves to the common count node, where
    // placeCounts keeps it beside the pile.
    if (CDungeonStuff* item = punyon->getItem())
    {
        item->liftCount(mpCountNode);
    }
    // The stuff is saved at the moment of collecting, so turning back later does not lose it. The
    // notification gathers the same amounts for the end, and collected_ drives the steps of the
    // party.
    punyon->setCollectedCallback([this, stuffId, count] {
        CSavedataUtility::getInstance()->addNeoStuff(stuffId, count);
        if (notification_ != nullptr)
        {
            notification_->addStuff(stuffId, count);
        }
        ++collected_;
    });
    mpCharacterNode->addChild(punyon);
    // Numbers start at 0, as the counter grows only afterwards. Bonus punyons count too, and so
    // use up part of the limit.
    punyon->setSerialNumber(created_);
    ++created_;
    return punyon;
}

std::uint32_t CDungeonLayer::selectRandomStuff(bool bonus) const
{
    std::vector<std::uint32_t> ids;
    std::vector<std::uint32_t> stocks;
    const CSavedataNeoStuff* saved = CSavedataUtility::getSavedataNeoStuff();
    for (const CNeoStuffData& stuff : stuffs_)
    {
        // The two lists run in step: the stock at an index belongs to the id at the same index, so
        // neither may skip an entry alone.
        ids.push_back(stuff.id);
        stocks.push_back(saved->getStock(stuff.id));
    }
    return dungeon_rules::selectStuff(ids, stocks, bonus);
}

std::uint32_t CDungeonLayer::getRandomStuffNumber(bool rare) const
{
    return dungeon_rules::stuffNumber(CSavedataUtility::getSavedataUpgrade()->getLevel(kHarvestUpgrade), rare);
}

std::uint32_t CDungeonLayer::getNextPunyonNumber() const
{
    // Only the dish and the category match count here; the daily taste works elsewhere, in the
    // bonus draw and the choice of the kind.
    return dungeon_rules::nextPunyonNumber(dish_.isRainbow(), dish_.rarity, categoryMatch_);
}

std::pair<std::uint32_t, std::uint32_t> CDungeonLayer::getRandomPresent() const
{
    // The first value is the kind of the present, the second its amount, and showPresent stores
    // them in that order.
    return dungeon_rules::present(CSavedataUtility::getInstance()->isTutorialCompleted(), dungeon_.level);
}
