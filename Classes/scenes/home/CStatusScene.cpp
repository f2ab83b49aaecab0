/*
 * Fills a screen with the player's figures from the user, shop and food save data, and leads back
 * to the home scene. The scene's init builds the layer from its layout, then hands it a pointer to
 * itself, which the back button needs for changing scenes. The labels are written once in
 * onNodeLoaded and do not follow later changes in the save data.
 */
#include "scenes/home/CStatusScene.h"

#include "app/PlatformBridge.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventKeyboard.h"
#include "core/EventListenerKeyboard.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/StringUtility.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/HomeWindowParts.h"
#include "text/Label.h"

#include <new>
#include <string>

// Built on the first call and shared by all later ones. The names listed here tie layout entries
// to members, so a renamed member has to be renamed in the layout as well.
const CLytBindings<CStatusLayer>& CStatusLayer::lytBindings()
{
    static const CLytBindings<CStatusLayer> bindings{
        "Classes/scenes/home/CStatusScene",
        {LYT_MEMBER(CStatusLayer, mpNameLabel), LYT_MEMBER(CStatusLayer, mpRankLabel),
         LYT_MEMBER(CStatusLayer, mpStaminaLabel), LYT_MEMBER(CStatusLayer, mpFeverLabel),
         LYT_MEMBER(CStatusLayer, mpQuestLabel), LYT_MEMBER(CStatusLayer, mpSellLabel),
         LYT_MEMBER(CStatusLayer, mpEatLabel), LYT_MEMBER(CStatusLayer, mpSalesLabel),
         LYT_MEMBER(CStatusLayer, mpVisitorLabel), LYT_MEMBER(CStatusLayer, mpBackButton)},
        {LYT_CONTROL_HANDLER(CStatusLayer, onBackButtonPushed)},
        {}};
    return bindings;
}

// Checks that the nine labels were bound before writing to them, because the lines below use each
// pointer without a test. The back button is not in the list; closeControl may therefore return
// null.
void CStatusLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    const struct
    {
        const char* name;
        e2d::Label* label;
    } required[] = {{"mpNameLabel", mpNameLabel},   {"mpRankLabel", mpRankLabel},   {"mpStaminaLabel", mpStaminaLabel},
                    {"mpFeverLabel", mpFeverLabel}, {"mpQuestLabel", mpQuestLabel}, {"mpSellLabel", mpSellLabel},
                    {"mpEatLabel", mpEatLabel},     {"mpSalesLabel", mpSalesLabel}, {"mpVisitorLabel", mpVisitorLabel}};
    for (const auto& entry : required)
    {
        if (entry.label == nullptr)
        {
            lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, entry.name);
        }
    }
    const CSavedataUser* user = CSavedataUtility::getSavedataUser();
    const CSavedataShop* shop = CSavedataUtility::getSavedataShop();
    const CSavedataFood* food = CSavedataUtility::getSavedataFood();
    mpNameLabel->setString(user->getName());
    mpRankLabel->setString(std::to_string(user->getRank()));
    mpStaminaLabel->setString(std::to_string(user->getStaminaMax()));
    // The running totals go through formatWithCommas and carry a unit: 回 for times, 个 for pieces,
    // 人 for people, G for money. Rank and stamina above are bare digits.
    mpFeverLabel->setString(formatWithCommas(shop->getTotalFeverCount()) + "回");
    mpQuestLabel->setString(formatWithCommas(shop->getTotalQuestCount()) + "回");
    mpSellLabel->setString(formatWithCommas(food->getTotalSoldCount()) + "个");
    mpEatLabel->setString(formatWithCommas(food->getTotalEatCount()) + "回");
    mpSalesLabel->setString(formatWithCommas(shop->getTotalSales()) + "G");
    mpVisitorLabel->setString(formatWithCommas(shop->getTotalVisitorCount()) + "人");
}

// Null without a layer, which can happen because init succeeds even when the layout gives none.
e2d::extension::ControlButton* CStatusScene::closeControl() const
{
    return layer_ != nullptr ? layer_->getBackButton() : nullptr;
}

void CStatusLayer::onBackButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CArborSound::playSe(CArborSound::Se::Click);
    // scene_ stays null until setScene is called, and without it there is nothing to switch from.
    if (scene_ == nullptr)
    {
        return;
    }
    // Back where the player came from: the square with the main menu open over it.
    CHomeScene* home = CHomeScene::create();
    if (home != nullptr)
    {
        // Set before changeScene, so the flag is already in place when the new scene enters.
        home->setMenuShownOnEntry(true);
    }
    scene_->changeScene(home);
}

CStatusScene* CStatusScene::create()
{
    auto* scene = new (std::nothrow) CStatusScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    // Reached when allocation or init failed; deleting null does nothing, so both cases share this
    // path.
    delete scene;
    return nullptr;
}

bool CStatusScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    layer_ = CStatusLayer::createFromLyt("CStatusLayer");
    if (layer_ != nullptr)
    {
        // The layer keeps this as a plain pointer. It is a child of the scene, so it does not need
        // to hold the scene alive.
        layer_->setScene(this);
        addChild(layer_);
    }
    return true;
}

void CStatusScene::onEnterTransitionDidFinish()
{
    CBaseScene::onEnterTransitionDidFinish();
}
