/*
 * Draws one shop and turns touches on it into calls to the shop scene. Once the layout is loaded,
 * onNodeLoaded hands its nodes to the dish slots, the message window, the detail panel and the
 * fever gauge; setup then fills everything for a chef and may run again for another. The save is
 * the source for the slots and the marks, so after a change there updateDish or setupNew must be
 * called to show it. The slot pushes, the detail panel and the blinking all hang on selected_,
 * where -1 means no slot.
 */
#include "scenes/shop/CShopLayer.h"

#include "common/CBaseScene.h"
#include "common/NewMark.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseTalk.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "library/StringUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionEase.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/ParticleSystemQuad.h"
#include "scene/Sprite.h"
#include "text/Label.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/shop/CShopScene.h"

#include <cstdio>

namespace {
constexpr int kTableSpriteTag = 0;
constexpr float kShopArrowSeconds = 0.8f;
constexpr float kArrowOffset = 20.0f;
// How long a line keeps its facial expression and holds back other unforced lines.
constexpr float kLineSeconds = 1.2f;

bool tutorialCompleted()
{
    return CSavedataUtility::getInstance()->isTutorialCompleted();
}

void runArrow(e2d::Node* arrow, float offset)
{
    if (arrow == nullptr)
    {
        return;
    }
    // Lets the fade reach the arrow's children as well as the arrow itself.
    arrow->setCascadeOpacityEnabled(true);
    arrow->stopAllActions();
    auto* away = e2d::Spawn::createWithTwoActions(e2d::MoveBy::create(kShopArrowSeconds, e2d::Vec2(offset, 0.0f)),
                                                  e2d::FadeTo::create(kShopArrowSeconds, 0));
    // Takes no time: the faded arrow jumps back by the same offset and turns opaque, so a full
    // cycle ends where it began and the loop does not drift.
    auto* back = e2d::Spawn::createWithTwoActions(e2d::MoveBy::create(0.0f, e2d::Vec2(-offset, 0.0f)),
                                                  e2d::FadeTo::create(0.0f, 255));
    arrow->runAction(e2d::RepeatForever::create(e2d::Sequence::createWithTwoActions(away, back)));
}

} // namespace

void runShopArrows(e2d::Node* right, e2d::Node* left)
{
    // With a single open shop there is nowhere to turn to, so both arrows are hidden.
    const bool severalShops = CSavedataUtility::getInstance()->getOpenShopCount() > 1;
    // The offsets have opposite signs, so each arrow drifts outwards: the right one by +20, the
    // left one by -20.
    for (auto [arrow, offset] : {std::pair{right, kArrowOffset}, std::pair{left, -kArrowOffset}})
    {
        if (arrow != nullptr)
        {
            arrow->setVisible(severalShops);
            runArrow(arrow, offset);
        }
    }
}

namespace {
// Accepts null, so that a button absent from the layout needs no check at each call.
void setEnabled(e2d::extension::ControlButton* button, bool enabled)
{
    if (button != nullptr)
    {
        button->setEnabled(enabled);
    }
}
} // namespace

const CLytBindings<CShopLayer>& CShopLayer::lytBindings()
{
    // Built on the first call and then shared by all instances of the layer.
    static const CLytBindings<CShopLayer> bindings{
        "Classes/scenes/shop/CShopScene",
        {LYT_MEMBER(CShopLayer, mpBackground),  LYT_MEMBER(CShopLayer, mpCharacterImage),
         LYT_MEMBER(CShopLayer, mpBoard),       LYT_MEMBER(CShopLayer, mpMessageWindowNode),
         LYT_MEMBER(CShopLayer, mpTableNode),   LYT_MEMBER(CShopLayer, mpCoinNode),
         LYT_MEMBER(CShopLayer, mpPopupNode),   LYT_MEMBER(CShopLayer, mpDishWindowNode),
         LYT_MEMBER(CShopLayer, mpFeverNode),   LYT_MEMBER(CShopLayer, mpRightNode),
         LYT_MEMBER(CShopLayer, mpLeftNode),    LYT_MEMBER(CShopLayer, mpDevelopmentButton),
         LYT_MEMBER(CShopLayer, mpTalkButton),  LYT_MEMBER(CShopLayer, mpMissionButton),
         LYT_MEMBER(CShopLayer, mpFeverButton), LYT_MEMBER(CShopLayer, mpAutoSetButton),
         LYT_MEMBER(CShopLayer, mpBackButton),  LYT_MEMBER(CShopLayer, mpDevelopNew),
         LYT_MEMBER(CShopLayer, mpTalkNew),     LYT_MEMBER(CShopLayer, mpMissionNew)},
        {LYT_CONTROL_HANDLER(CShopLayer, onDishButtonPushed), LYT_CONTROL_HANDLER(CShopLayer, onChangeButtonPushed),
         LYT_CONTROL_HANDLER(CShopLayer, onRemoveButtonPushed), LYT_CONTROL_HANDLER(CShopLayer, onFeverButtonPushed),
         LYT_CONTROL_HANDLER(CShopLayer, onAutoSetButtonPushed), LYT_CONTROL_HANDLER(CShopLayer, onTalkButtonPushed),
         LYT_CONTROL_HANDLER(CShopLayer, onDevelopmentButtonPushed),
         LYT_CONTROL_HANDLER(CShopLayer, onMissionButtonPushed), LYT_CONTROL_HANDLER(CShopLayer, onOrderButtonPushed),
         LYT_CONTROL_HANDLER(CShopLayer, onRightButtonPushed), LYT_CONTROL_HANDLER(CShopLayer, onLeftButtonPushed),
         LYT_CONTROL_HANDLER(CShopLayer, onPictureButtonPushed), LYT_CONTROL_HANDLER(CShopLayer, onBackButtonPushed)},
        {}};
    return bindings;
}

void CShopLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        // Slots count from 0 but tags from 1, because tag 0 is the table's own sprite.
        e2d::Node* root = mpTableNode != nullptr ? mpTableNode->getChildByTag(slot + 1) : nullptr;
        if (root == nullptr)
        {
            e2d::log("CShopLayer: the table has no slot root tagged %d", slot + 1);
        }
        // A missing root is passed on as null all the same; that slot then draws nothing while the
        // others work.
        dishes_[static_cast<std::size_t>(slot)].setRootNode(root);
    }
    messageWindow_.setRootNode(mpMessageWindowNode);
    dishWindow_.setRootNode(mpDishWindowNode);
    feverGauge_.setRootNode(mpFeverNode);
}

std::vector<e2d::Node*> CShopLayer::getNodesRoundAPanel()
{
    // The list may hold nulls, as neither the members nor the dishes' nodes are checked here, so
    // whoever walks it must skip them.
    std::vector<e2d::Node*> nodes{mpFeverButton, mpMessageWindowNode, mpDevelopNew, mpTalkNew, mpMissionNew};
    const std::vector<e2d::Node*> counts = getTableCounts();
    nodes.insert(nodes.end(), counts.begin(), counts.end());
    return nodes;
}

std::vector<e2d::Node*> CShopLayer::getTableCounts()
{
    std::vector<e2d::Node*> nodes;
    for (CDish& dish : dishes_)
    {
        nodes.push_back(dish.getCountLabel());
        nodes.push_back(dish.getCountTag());
    }
    return nodes;
}

void CShopLayer::setup(const CMainCharacterData& chef)
{
    // Stored before anything is drawn, because updatePicture and the file names below are taken
    // from chef_.
    chef_ = chef;
    for (unsigned slot = 0; slot < kSlotCount; ++slot)
    {
        // A slot still selected from before may refill the detail panel here; the dismissal after
        // the loop closes it and clears the selection.
        updateDish(slot);
    }
    dismissDishWindow();
    updatePicture();
    if (mpCharacterImage != nullptr)
    {
        // The chef's picture stays hidden until the tutorial is completed.
        mpCharacterImage->setVisible(tutorialCompleted());
    }

    char name[64];
    if (mpBackground != nullptr)
    {
        // The file follows the chef's id: id 3 loads "shop_bg_3.png", and the table below
        // "shop_bg_table_3.png".
        std::snprintf(name, sizeof name, "shop_bg_%u.png", chef_.id);
        mpBackground->setTextureFromFile(name);
    }
    if (mpBoard != nullptr)
    {
        setSpriteFrameWithName(mpBoard, chef_.getShopBoardFileName());
    }
    if (auto* table =
            dynamic_cast<e2d::Sprite*>(mpTableNode != nullptr ? mpTableNode->getChildByTag(kTableSpriteTag) : nullptr))
    {
        std::snprintf(name, sizeof name, "shop_bg_table_%u.png", chef_.id);
        table->setTextureFromFile(name);
    }

    runShopArrows(mpRightNode, mpLeftNode);

    // Always live: with no target today, or the reward taken, the window itself says so
    // ("没有目标", "明天见"); a dead button would say nothing.
    setEnabled(mpMissionButton, true);
    if (mpAutoSetButton != nullptr)
    {
        const bool autoSet = CSavedataUtility::getInstance()->isAutoSetUnlocked();
        mpAutoSetButton->setVisible(autoSet);
        // The bar's six buttons fill the row; without the last one the other five are centred, the
        // row moved by half a step.
        e2d::Node* bar = mpAutoSetButton->getParent();
        // A button placed directly on the layer would make the layer itself the bar, and the shift
        // would then move the whole screen.
        if (bar != nullptr && bar != this && mpBackButton != nullptr)
        {
            // From the first to the last of six buttons there are five steps, so a tenth of the
            // distance is half a step: with the back button at 50 and the last at 550, the step is
            // 100 and the shift 50.
            const float halfStep = (mpAutoSetButton->getPositionX() - mpBackButton->getPositionX()) / 10.0f;
            // Sets a fixed position instead of adding to the current one, so repeated setups do
            // not push the bar further along.
            bar->setPositionX(autoSet ? 0.0f : halfStep);
        }
    }
    setupNew();
    // The bottom row's buttons stand closer than a mark's overhang past a button's end.
    placeNewMarkOn(mpDevelopNew, mpDevelopmentButton, NewMarkSpot::TopMiddle);
    placeNewMarkOn(mpTalkNew, mpTalkButton, NewMarkSpot::TopMiddle);
    placeNewMarkOn(mpMissionNew, mpMissionButton, NewMarkSpot::TopMiddle);
    // Hidden marks are included, since a later setupNew only switches their visibility and does
    // not start the animation.
    for (e2d::Node* mark : {mpDevelopNew, mpTalkNew, mpMissionNew})
    {
        playNewAnimation(mark);
    }
}

// Redraws one slot from the save, to be called after that slot has changed. A slot number beyond
// the table is ignored.
void CShopLayer::updateDish(unsigned slot)
{
    if (slot >= kSlotCount)
    {
        return;
    }
    const CSavedataShop::Unit::FoodSet set = CSavedataUtility::getSavedataShop()->getFoodSet(shop(), slot);
    dishes_[slot].setup(set, shop(), slot);
    // The detail panel shows the selected slot, so it has to follow: it is refilled with the new
    // dish, or closed if the slot is now empty. Changes to other slots leave it alone.
    if (static_cast<int>(slot) == selected_)
    {
        if (set.foodId != 0)
        {
            dishWindow_.setup(set);
        }
        else
        {
            dismissDishWindow();
        }
    }
}

// Closes the detail panel and ends the selection. selected_ drops to -1 at once, while the panel
// still needs 0.1 seconds to shrink. The blink is stopped on all slots, so it does not matter
// which one was selected, or whether one was.
void CShopLayer::dismissDishWindow()
{
    dishWindow_.dismiss();
    selected_ = -1;
    for (CDish& dish : dishes_)
    {
        dish.stopSelectedAnimation();
    }
}

void CShopLayer::setupNew()
{
    // A window may stand over the marks: what they show as waits for it to go.
    mpDevelopNew->setVisible(false);
    // Before the tutorial is completed all three marks stay off, whatever the save says.
    if (!tutorialCompleted())
    {
        for (e2d::Node* mark : {mpTalkNew, mpMissionNew})
        {
            mark->setVisible(false);
        }
        return;
    }
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    bool developable = false;
    for (const CFoodData& food :
         CDatabase::getFoodDatabase()->getDataWithShopCategoryAndTaste(shop(), CFoodData::kTasteNone))
    {
        const std::uint32_t state = foods->getBookState(food.id);
        // Both parts are needed: the dish can be developed or has its hint opened, and it still
        // counts as new. One such dish is enough, so the search ends at the first.
        if ((state == CSavedataFood::Unit::kBookStateDevelopable ||
             state == CSavedataFood::Unit::kBookStateHintOpened) &&
            foods->isNew(food.id))
        {
            developable = true;
            break;
        }
    }
    mpDevelopNew->setVisible(developable);

    const CSavedataTalk* talks = CSavedataUtility::getSavedataTalk();
    bool newTalk = false;
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getDataWithShopCategory(shop()))
    {
        // A talk counts as new as long as it is enabled and has not been played; here too the
        // first hit decides.
        if (talks->isEnabled(talk.id) && !talks->isPlayed(talk.id))
        {
            newTalk = true;
            break;
        }
    }
    mpTalkNew->setVisible(newTalk);

    const CSavedataShop::Unit unit = CSavedataUtility::getSavedataShop()->getUnit(shop());
    // An achieved mission is marked even when missionNew is already false, while a mission that is
    // not open is never marked.
    const bool missionNew = unit.isMissionOpen() && (unit.missionNew || unit.isMissionAchieved());
    mpMissionNew->setVisible(missionNew);
    if (missionNew)
    {
        setEnabled(mpMissionButton, true);
    }
}

// Lets the chef say a line, with the matching expression on the picture. Without force the line is
// dropped, not queued, if an earlier one was shown within the last 1.2 seconds; with force it
// replaces that one. Before the tutorial is completed the chef says nothing.
void CShopLayer::showMessage(const CShopTalkData& line, bool force)
{
    if (!tutorialCompleted())
    {
        return;
    }
    // A kind with no line for the value gives the empty record: nothing to say.
    if (line.id == 0)
    {
        return;
    }
    // The tagged wait doubles as the busy sign: as long as it runs on this layer, a line is being
    // shown.
    if (!force && getActionByTag(kMessageActionTag) != nullptr)
    {
        return;
    }
    messageWindow_.show(replaceAll(line.message, "<username>", CSavedataUtility::getSavedataUser()->getName()));
    if (mpCharacterImage != nullptr)
    {
        mpCharacterImage->setTextureFromFile(chef_.getPictureFileName(line.expression));
    }
    // Ends the wait of a line replaced by force. If the new line comes 1.0 seconds after the old
    // one, the old wait would reset the expression 0.2 seconds later; now it lasts the full 1.2.
    stopActionByTag(kMessageActionTag);
    // Only the picture is reset when the time is up; nothing is done to the message window here.
    e2d::Action* wait = e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(kLineSeconds),
                                                            e2d::CallFunc::create([this] { updatePicture(); }));
    // Without the tag neither the busy check nor the stop above would find the action.
    wait->setTag(kMessageActionTag);
    runAction(wait);
}

void CShopLayer::updatePicture()
{
    if (mpCharacterImage != nullptr)
    {
        // Expression 1 is the resting face, to which the picture returns after each line.
        mpCharacterImage->setTextureFromFile(chef_.getPictureFileName(1));
    }
}

void CShopLayer::swingBoard()
{
    if (mpBoard == nullptr)
    {
        return;
    }
    // Starts squashed and springs back: the height goes from 0.7 to 1.0, dips to 0.9 and settles
    // at 1.0, in 0.45 seconds altogether. The steps are absolute scales, so the board ends at its
    // full size.
    mpBoard->setScaleY(0.7f);
    mpBoard->runAction(e2d::Sequence::create(e2d::EaseSineIn::create(e2d::ScaleTo::createXY(0.15f, 1.0f, 1.0f)),
                                             e2d::EaseSineOut::create(e2d::ScaleTo::createXY(0.15f, 1.0f, 0.9f)),
                                             e2d::EaseSineIn::create(e2d::ScaleTo::createXY(0.15f, 1.0f, 1.0f)),
                                             nullptr));
}

// Narrows the shop to the one button a tutorial step wants. The bottom row's buttons, the fever
// button and the first slots are disabled first, then the step's own button is enabled again and
// pointed at, so a new step only needs a case below.
void CShopLayer::tutorialControl(CTutorialText::Tutorial tutorial)
{
    for (e2d::extension::ControlButton* button : {mpBackButton, mpTalkButton, mpDevelopmentButton, mpFeverButton})
    {
        keepLookWhenDisabled(button);
    }
    for (e2d::extension::ControlButton* button :
         {mpFeverButton, mpDevelopmentButton, mpTalkButton, mpMissionButton, mpBackButton})
    {
        setEnabled(button, false);
    }
    for (unsigned slot = 0; slot < 3; ++slot)
    {
        setEnabled(dishes_[slot].getButton(), false);
    }
    CBaseScene* scene = getScene();
    const auto pointAt = [scene](e2d::Node* node) {
        // Without a scene or a target only the arrow is left out; the step's button has been
        // enabled all the same.
        if (scene != nullptr && node != nullptr)
        {
            scene->showTutorialArrowAt(node);
        }
    };
    switch (tutorial)
    {
    case 13:
        setEnabled(mpBackButton, true);
        pointAt(mpBackButton);
        break;
    case 10:
        setEnabled(dishes_[0].getButton(), true);
        pointAt(dishes_[0].getRoot());
        break;
    case 2:
        setEnabled(mpDevelopmentButton, true);
        pointAt(mpDevelopmentButton);
        break;
    // Steps without a case enable nothing, so all that was disabled above stays so.
    default:
        break;
    }
}

void CShopLayer::showHeartEffect()
{
    // Played before the picture is checked, so the sound comes even when there is nothing to put
    // the hearts on.
    CArborSound::playSe(CArborSound::Se::Heart, 0.5f);
    if (mpCharacterImage == nullptr)
    {
        return;
    }
    if (e2d::ParticleSystemQuad* hearts = e2d::ParticleSystemQuad::create("chef_heart.plist"))
    {
        // The particles remove themselves once they have finished, so no pointer to them needs to
        // be kept.
        hearts->setAutoRemoveOnFinish(true);
        const e2d::Size& size = mpCharacterImage->getContentSize();
        // Measured from the picture's own corner, as the hearts become its child: on a picture of
        // 400 by 600 they start at (200, 350), 50 above the middle.
        hearts->setPosition(e2d::Vec2(size.width * 0.5f, size.height * 0.5f + 50.0f));
        mpCharacterImage->addChild(hearts);
    }
}

// Decides what a push on a slot means. A filled slot is selected by the first push and offers a
// change of dish on the second; an opened empty slot offers the change at once. A locked slot
// closes the panel and, if it is the next one in line, offers to be unlocked. Without a scene
// nothing happens.
void CShopLayer::pushDish(unsigned slot)
{
    if (slot >= kSlotCount || scene_ == nullptr)
    {
        return;
    }
    // Tested before the save is read: a selected slot needs no look at its contents for the change
    // of dish.
    if (static_cast<int>(slot) == selected_)
    {
        scene_->onFoodChangeButtonPushed(slot);
        return;
    }
    const CSavedataShop::Unit::FoodSet set = CSavedataUtility::getSavedataShop()->getFoodSet(shop(), slot);
    if (set.opened && set.foodId == 0)
    {
        scene_->onFoodChangeButtonPushed(slot);
        dismissDishWindow();
        return;
    }
    if (set.opened)
    {
        CArborSound::playSe(CArborSound::Se::Click, 1.0f);
        // Only the blinks are stopped and the panel is not dismissed: if it is open for another
        // dish, it is refilled in place instead of shrinking first.
        for (CDish& dish : dishes_)
        {
            dish.stopSelectedAnimation();
        }
        selected_ = static_cast<int>(slot);
        dishWindow_.setup(set);
        dishWindow_.open();
        dishes_[slot].startSelectedAnimation();
        return;
    }
    dismissDishWindow();
    // Slots open in order, so a push on a locked slot further along does no more than close the
    // panel.
    if (CSavedataUtility::getInstance()->isNextLockedSlot(shop(), slot))
    {
        scene_->onDishUnlockButtonPushed(slot);
    }
}

void CShopLayer::onDishButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    e2d::Node* root = button != nullptr ? button->getParent() : nullptr;
    // All slots share this handler and are told apart by the tag of the button's parent: tag 4 is
    // slot 3. A sender that is no node, or has no parent, gives -1 and is turned away below.
    const int slot = root != nullptr ? root->getTag() - 1 : -1;
    if (slot < 0 || slot >= kSlotCount)
    {
        e2d::log("CShopLayer: a dish button outside the six slots");
        return;
    }
    pushDish(static_cast<unsigned>(slot));
}

// The panel's buttons act on the selected slot only: while the panel closes no slot is selected.
void CShopLayer::onChangeButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr && selected_ >= 0 && selected_ < kSlotCount)
    {
        scene_->onFoodChangeButtonPushed(static_cast<unsigned>(selected_));
    }
}

void CShopLayer::onRemoveButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr && selected_ >= 0 && selected_ < kSlotCount)
    {
        scene_->onRemoveButtonPushed(static_cast<unsigned>(selected_));
    }
}

// Like the handlers after it, passes the push on to the scene and does nothing while there is
// none.
void CShopLayer::onFeverButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onFeverButtonPushed();
    }
}

void CShopLayer::onAutoSetButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onAutoSetButtonPushed();
    }
}

void CShopLayer::onTalkButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onTalkButtonPushed();
    }
}

void CShopLayer::onDevelopmentButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onDevelopmentButtonPushed();
    }
}

void CShopLayer::onMissionButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    // The mark goes as soon as the button is pushed; the next setupNew decides from the save
    // whether it returns.
    mpMissionNew->setVisible(false);
    if (scene_ != nullptr)
    {
        scene_->onMissionButtonPushed();
    }
}

void CShopLayer::onOrderButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onOrderButtonPushed();
    }
}

void CShopLayer::onRightButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onRightButtonPushed();
    }
}

void CShopLayer::onLeftButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (scene_ != nullptr)
    {
        scene_->onLeftButtonPushed();
    }
}

void CShopLayer::onPictureButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // The panel closes and the selection ends before the chef greets, even when there is no scene
    // to ask for the greeting.
    dismissDishWindow();
    if (scene_ != nullptr)
    {
        scene_->showGreetingMessage();
    }
}

void CShopLayer::onBackButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    // The home scene is only created if there is a scene to change from. If its creation fails,
    // the player stays in the shop.
    CHomeScene* home = scene_ != nullptr ? CHomeScene::create() : nullptr;
    if (home != nullptr)
    {
        scene_->changeScene(home);
    }
}
