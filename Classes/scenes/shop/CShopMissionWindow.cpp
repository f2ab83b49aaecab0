/*
 * Shows a shop's daily sales targets from the shop save part and pays the reward for reaching
 * them. The window owns the flow and the layer does the drawing: button taps and the end of the
 * show animation reach the layer first, which hands them to the window it finds as its owner. The
 * window then calls back into the layer's setup, which redraws the whole panel from the save each
 * time and keeps no progress of its own. The window's setup has to run before show, because the
 * refresh and the reward both use the shop it stores.
 */
#include "scenes/shop/CShopMissionWindow.h"

#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitWindowParts.h"
#include "common/CBaseScene.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "data/CDatabase.h"
#include "data/CDatabaseFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

namespace {
constexpr std::uint32_t kTutorialMission = 31;
constexpr float kRefreshSeconds = 0.5f;
} // namespace

const CLytBindings<CShopMissionWindowLayer>& CShopMissionWindowLayer::lytBindings()
{
    // Built on the first call and shared by later ones. The window layer and close button members
    // are inherited, not declared in this class.
    static const CLytBindings<CShopMissionWindowLayer> bindings{
        "Classes/scenes/shop/CShopMissionWindow",
        {LYT_MEMBER(CShopMissionWindowLayer, mpWindowLayer), LYT_MEMBER(CShopMissionWindowLayer, mpMissionNode),
         LYT_MEMBER(CShopMissionWindowLayer, mpGetLabel), LYT_MEMBER(CShopMissionWindowLayer, mpBonusLabel),
         LYT_MEMBER(CShopMissionWindowLayer, mpBonusIcon), LYT_MEMBER(CShopMissionWindowLayer, mpGetButton),
         LYT_MEMBER(CShopMissionWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CShopMissionWindowLayer, onGetButtonPushed),
         LYT_CONTROL_HANDLER(CShopMissionWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CShopMissionWindowLayer::setup(ShopCategory shop)
{
    const CSavedataShop* shops = CSavedataUtility::getSavedataShop();
    // Both flags are needed: with no targets allReached stays true, so anyTarget is what keeps the
    // button off. An empty entry does not block the reward: one target at 5/5 beside an empty one
    // enables it.
    bool allReached = true;
    bool anyTarget = false;
    for (int i = 0; i < 2; ++i)
    {
        const CSavedataShop::Unit::MissionSet mission = shops->getMissionSet(shop, static_cast<std::size_t>(i));
        // Entries are tagged from 1, so save index 0 is drawn in the entry tagged 1.
        e2d::Node* entry = mpMissionNode != nullptr ? mpMissionNode->getChildByTag(i + 1) : nullptr;
        // An entry without a target keeps the layout's "没有目标" without a dish picture or count.
        for (const int part : {1, 3})
        {
            if (e2d::Node* node = entry != nullptr ? entry->getChildByTag(part) : nullptr)
            {
                node->setVisible(mission.foodId != 0);
            }
        }
        if (mission.foodId == 0)
        {
            // A shop's first targets come with its chef's third developed dish: until then the
            // empty entry says so, rather than leave the player wondering after the help's words
            // on daily targets.
            auto* when = dynamic_cast<e2d::Label*>(entry != nullptr ? entry->getChildByTag(3) : nullptr);
            // The loop above has just hidden this label, so it must be shown again on every pass.
            if (when != nullptr && !CSavedataUtility::getInstance()->hasDishesForShopMissions(shop))
            {
                char text[48];
                // Fits the buffer: nine characters of three UTF-8 bytes, at most ten digits and
                // the terminator make 38 of 48 bytes.
                std::snprintf(text, sizeof text, "开发第%u道料理后出现", CSavedataUtility::kDishesForShopMissions);
                when->setString(text);
                when->setVisible(true);
            }
            continue;
        }
        anyTarget = true;
        // Selling past the target still counts: 12 of 10 reads CLEAR!, while 9 of 10 reads 9/10
        // and holds the reward back.
        const bool reached = mission.soldCount >= mission.targetCount;
        allReached = allReached && reached;
        // A missing entry skips only the drawing; its target has already counted towards the
        // button's state.
        if (entry == nullptr)
        {
            continue;
        }
        const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(mission.foodId);
        if (auto* icon = dynamic_cast<e2d::Sprite*>(entry->getChildByTag(1)))
        {
            icon->setTextureFromFile(food.getSmallImageFileName());
        }
        if (auto* name = dynamic_cast<e2d::Label*>(entry->getChildByTag(2)))
        {
            name->setString(food.name);
        }
        if (auto* progress = dynamic_cast<e2d::Label*>(entry->getChildByTag(3)))
        {
            char text[32];
            std::snprintf(text, sizeof text, "%u/%u", mission.soldCount, mission.targetCount);
            progress->setString(reached ? std::string("CLEAR!") : std::string(text));
        }
    }
    // Checked after the loop, so the entries still show their progress once the reward is taken.
    // The return keeps the code below from enabling the button again.
    if (shops->isMissionCleared(shop))
    {
        if (mpGetButton != nullptr)
        {
            mpGetButton->setEnabled(false);
        }
        if (mpGetLabel != nullptr)
        {
            mpGetLabel->setString("明天见");
            mpGetLabel->setPositionX(0.0f);
        }
        matchLabelsToButton(mpGetButton, {mpGetLabel});
        for (e2d::Node* node : {static_cast<e2d::Node*>(mpBonusLabel), mpBonusIcon})
        {
            if (node != nullptr)
            {
                node->setVisible(false);
            }
        }
        return;
    }
    if (mpGetLabel != nullptr)
    {
        mpGetLabel->setString("报酬GET");
    }
    if (mpGetButton != nullptr)
    {
        // No target today: nothing to reward.
        mpGetButton->setEnabled(anyTarget && allReached);
    }
    matchLabelsToButton(mpGetButton, {mpGetLabel, mpBonusLabel});
    if (mpBonusLabel != nullptr)
    {
        mpBonusLabel->setString("+" + std::to_string(shops->getMissionBonus(shop)));
    }
    // A day without targets has no reward to show.
    for (e2d::Node* node : {static_cast<e2d::Node*>(mpBonusLabel), mpBonusIcon})
    {
        if (node != nullptr)
        {
            node->setVisible(anyTarget);
        }
    }
}

void CShopMissionWindowLayer::onShown()
{
    if (CShopMissionWindow* window = getWindow())
    {
        window->onWindowShown();
    }
}

CShopMissionWindow* CShopMissionWindowLayer::getWindow() const
{
    // Null when the owner is missing or of another type, so callers test it first.
    return dynamic_cast<CShopMissionWindow*>(getOwner());
}

void CShopMissionWindowLayer::onGetButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CShopMissionWindow* window = getWindow())
    {
        window->getReward();
    }
}

void CShopMissionWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CShopMissionWindow* window = getWindow())
    {
        window->close();
    }
}

CShopMissionWindow* CShopMissionWindow::create()
{
    auto* window = new (std::nothrow) CShopMissionWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    // Reached when allocation or init fails; deleting null does nothing.
    delete window;
    return nullptr;
}

bool CShopMissionWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CShopMissionWindowLayer>("CShopMissionWindow");
    // Without a layer create returns null, which is why the other methods use layer_ unchecked.
    return layer_ != nullptr;
}

void CShopMissionWindow::setup(ShopCategory shop)
{
    layer_->setup(shop);
    shop_ = shop;
}

void CShopMissionWindow::show()
{
    layer_->show();
}

void CShopMissionWindow::onWindowShown()
{
    layer_->showButton();
    // Rereads the save every half second, so progress made while the panel is open appears and the
    // button can become enabled without reopening it.
    scheduleCallback([this](float) { layer_->setup(shop_); }, kRefreshSeconds, "refresh");
    CSavedataUtility::getInstance()->showTutorialIfNeeded(kTutorialMission);
}

void CShopMissionWindow::close()
{
    // With the layer's input off a tap is dropped before the sound, so neither the click nor the
    // dismissal repeats.
    if (!layer_->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    layer_->dismiss();
}

void CShopMissionWindow::getReward()
{
    // Taken once a day, and only for a day with targets: a second tap in the same frame must not pay
    // again.
    if (!layer_->isInputEnabled() || !CSavedataUtility::getSavedataShop()->getUnit(shop_).isMissionOpen())
    {
        return;
    }
    // Must run before the setup call below, which reads the cleared state from the save.
    const std::uint32_t bonus = CSavedataUtility::getInstance()->completeShopMission(shop_);
    CBaseScene* scene = CBaseScene::getRunningBaseScene();
    if (CCockpit* cockpit = scene != nullptr ? scene->getCockpit() : nullptr)
    {
        if (e2d::Node* button = layer_->getGetButton())
        {
            // The button's anchor in its own points, turned into world space: a 200 by 60 button
            // anchored at its centre gives the local point (100, 30).
            cockpit->popEggIcon(bonus, button->convertToWorldSpace(button->getAnchorPointInPoints()));
        }
    }
    CArborSound::playSe(CArborSound::Se::Heart, 1.0f);
    CInstantMessageWindow::show("贩卖目标达成！", 0.0f, 2.0f);
    layer_->setup(shop_);
    // Dismissed directly rather than through close, which would add the click to the reward sound.
    layer_->dismiss();
}

NodesUnderWindows CShopMissionWindow::getNodesWindowsWouldHide()
{
    return {{layer_->getWindowLayer()}, {}, {}};
}

void CShopMissionWindow::onTapOutside()
{
    // Goes through close to get the same input check and sound as the close button.
    close();
}
