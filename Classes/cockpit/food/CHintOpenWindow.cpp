/*
 * Shows what opening a dish's hint costs and lets the player agree or turn back. The window's
 * setup passes the dish to the layer, which writes the points and the cost and enables the open
 * button if the points suffice. Once the panel has opened, onOpened calls the window's
 * onWindowShown, which slides in the close button and, during the opening tutorial, blocks the
 * ways back. Agreeing runs the open callback and then dismisses; turning back only dismisses. Both
 * check first that input is enabled.
 */
#include "cockpit/food/CHintOpenWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabase.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

// ---- CHintOpenWindowLayer ----

const CLytBindings<CHintOpenWindowLayer>& CHintOpenWindowLayer::lytBindings()
{
    using L = CHintOpenWindowLayer;
    // Built once and shared by all instances. The names must match those used in the layout.
    static const CLytBindings<L> bindings{
        "Classes/cockpit/food/CHintOpenWindow",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpTitleLabel), LYT_MEMBER(L, mpIcon),
         LYT_MEMBER(L, mpCurrentCpLabel), LYT_MEMBER(L, mpCostLabel), LYT_MEMBER(L, mpOpenButton),
         LYT_MEMBER(L, mpCloseButton), LYT_MEMBER(L, mpCancelButton)},
        {LYT_CONTROL_HANDLER(L, onCloseButtonPushed), LYT_CONTROL_HANDLER(L, onOpenButtonPushed)},
        {}};
    return bindings;
}

void CHintOpenWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    if (mpCloseButton != nullptr)
    {
        // Kept as the place showButton slides the button in to; until then it is hidden.
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

// Reads the points of the shop the dish belongs to, not a total over all shops. With 120 points
// and a cost of 50 the labels read "120CP" and "-50CP".
void CHintOpenWindowLayer::setup(const CFoodData& dish)
{
    const std::uint32_t cp = CSavedataUtility::getSavedataShop()->getCP(dish.shopCategory);
    // Plain digits: a shop holds at most 9999 points.
    char text[48];
    if (mpCurrentCpLabel != nullptr)
    {
        std::snprintf(text, sizeof text, "%uCP", cp);
        mpCurrentCpLabel->setString(text);
    }
    if (mpCostLabel != nullptr)
    {
        std::snprintf(text, sizeof text, "-%uCP", dish.unlockCost);
        mpCostLabel->setString(text);
    }
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(dish.shopCategory);
    setSpriteFrameWithName(mpIcon, chef.getCategoryIconFileName());
    if (mpOpenButton != nullptr)
    {
        // Exactly enough points will do: a cost of 50 can be paid with 50 but not with 49.
        mpOpenButton->setEnabled(cp >= dish.unlockCost);
    }
}

void CHintOpenWindowLayer::show()
{
    // opened_ stays set after the first opening, so showing the same layer again does nothing.
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CHintOpenWindowLayer>::show();
}

void CHintOpenWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    if (CHintOpenWindow* window = ownerWindow())
    {
        window->onWindowShown();
    }
}

void CHintOpenWindowLayer::showButton()
{
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CHintOpenWindowLayer::dismiss()
{
    // Tested before the slide, so a call while input is off leaves the button and the panel where
    // they are.
    if (!isInputEnabled())
    {
        return;
    }
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CHintOpenWindowLayer>::dismiss();
}

void CHintOpenWindowLayer::tutorialControl()
{
    // The opening tutorial goes on through 开发 only.
    for (e2d::extension::ControlButton* close : {mpCloseButton, mpCancelButton})
    {
        if (close == nullptr)
        {
            continue;
        }
        if (e2d::ui::Scale9Sprite* disabled =
                close->getBackgroundSpriteForState(e2d::extension::Control::State::DISABLED))
        {
            // White leaves the disabled picture in its own colours, without a tint.
            disabled->setColor(e2d::Color3B(255, 255, 255));
        }
        close->setEnabled(false);
    }
    CBaseScene* scene = CBaseScene::getRunningBaseScene();
    if (scene != nullptr && mpOpenButton != nullptr)
    {
        scene->showTutorialArrow(mpOpenButton);
    }
}

CHintOpenWindow* CHintOpenWindowLayer::ownerWindow() const
{
    return dynamic_cast<CHintOpenWindow*>(getOwner());
}

void CHintOpenWindowLayer::onOpenButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    CHintOpenWindow* window = ownerWindow();
    // The handler plays no sound and open() tests input once more, as it is public and can be
    // called without the button.
    if (isInputEnabled() && window != nullptr)
    {
        window->open();
    }
}

void CHintOpenWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CHintOpenWindow* window = ownerWindow())
    {
        window->close();
    }
}

// ---- CHintOpenWindow ----

CHintOpenWindow* CHintOpenWindow::create()
{
    // Returned autoreleased, so the caller must add it to a parent or retain it; a window whose
    // init fails is deleted.
    auto* made = new (std::nothrow) CHintOpenWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CHintOpenWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CHintOpenWindowLayer>("CHintOpenWindow");
    // Failing here makes create() return null, so the other methods can use mpLayer without
    // testing it.
    return mpLayer != nullptr;
}

void CHintOpenWindow::setup(const CFoodData& dish)
{
    mpLayer->setup(dish);
}

void CHintOpenWindow::show()
{
    mpLayer->show();
}

void CHintOpenWindow::onWindowShown()
{
    mpLayer->showButton();
    // Comes after showButton, so the close button is already on its way in when the tutorial
    // disables it.
    if (!CSavedataUtility::getInstance()->isTutorialCompleted())
    {
        mpLayer->tutorialControl();
    }
}

void CHintOpenWindow::open()
{
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    // Kept alive until the dismiss below: the callback may push a scene.
    retain();
    if (openCallback_)
    {
        // Running a copy keeps the function alive even if the callback replaces or clears
        // openCallback_.
        const std::function<void()> callback = openCallback_;
        callback();
    }
    // Must come before release(), which may free the window and its layer with it. With no
    // callback set, the window simply closes.
    mpLayer->dismiss();
    release();
}

void CHintOpenWindow::close()
{
    // The test is made here and not in the callers, so that a push of the button and a touch
    // outside follow the same rule, and no click sounds when nothing closes.
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CHintOpenWindow::onTapOutside()
{
    close();
}
