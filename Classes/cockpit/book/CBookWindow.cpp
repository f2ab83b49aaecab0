/*
 * Runs the window that leads to the three collections and shows how complete each open shop's dish
 * book is. CBookWindow::create builds the layer from its layout; setup then fills the shop panels
 * and show starts the opening. The close button and a tap outside both end in CBookWindow::close,
 * which plays the click and calls the layer's dismiss. The flags opening_ and opened_ let the
 * layer open only once, while isInputEnabled from the base class gates the collection buttons and
 * the closing.
 */
#include "cockpit/book/CBookWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/book/CPunyonListWindow.h"
#include "cockpit/food/CCookMenu.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scenes/develop/CNeoStuffWindow.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

// ---- CBookWindowLayer ----

const CLytBindings<CBookWindowLayer>& CBookWindowLayer::lytBindings()
{
    using L = CBookWindowLayer;
    static const CLytBindings<L> bindings{
        "Classes/cockpit/book/CBookWindow",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpFoodNode), LYT_MEMBER(L, mpCloseButton)},
        {LYT_CONTROL_HANDLER(L, onFoodButtonPushed), LYT_CONTROL_HANDLER(L, onStuffButtonPushed),
         LYT_CONTROL_HANDLER(L, onPunyonButtonPushed), LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CBookWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // The lambda captures this, so the panel pointer is read at each touch, not copied at load
    // time.
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    if (mpCloseButton != nullptr)
    {
        // The layout's x is kept as the resting place that onOpened hands to the slide; the button
        // stays hidden until then.
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

// Clamps before the cast, because converting a negative or too large float to unsigned is
// undefined. A rate of 0.996 gives 99.6 and shows 99%; 1.5 gives 150 and shows 100%; -0.2 shows
// 0%.
std::string CBookWindowLayer::rateText(float rate)
{
    // In single precision, as the rate itself: 21 of 30 shows 70.
    const float percent = rate * 100.0f;
    // Not a number (a shop without dishes) reads 0.
    const auto whole = !(percent > 0.0f) ? 0u : percent >= 100.0f ? 100u : static_cast<unsigned>(percent);
    char text[16];
    std::snprintf(text, sizeof text, "%u%%", whole);
    return text;
}

void CBookWindowLayer::setup()
{
    if (mpFoodNode == nullptr)
    {
        return;
    }
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const std::uint32_t open = rules->getOpenShopCount();
    // The shop number doubles as the child tag of its panel, so the layout must tag the panels 1
    // to 6. With 3 shops open, panels 1 to 3 show and 4 to 6 hide.
    for (std::uint32_t shop = 1; shop <= 6; ++shop)
    {
        e2d::Node* panel = mpFoodNode->getChildByTag(static_cast<int>(shop));
        if (panel == nullptr)
        {
            continue;
        }
        panel->setVisible(shop <= open);
        // The label has tag 2 inside each panel. A missing child or one of another type casts to
        // null and is skipped, and no rate is asked for a closed shop.
        if (auto* label = dynamic_cast<e2d::Label*>(panel->getChildByTag(2)); label != nullptr && shop <= open)
        {
            label->setString(rateText(rules->getFoodCompletionRate(shop)));
        }
    }
}

void CBookWindowLayer::show()
{
    // Nothing clears opened_ again, so a layer that has been dismissed does not reopen; a new
    // window has to be created.
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CBookWindowLayer>::show();
}

void CBookWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CBookWindowLayer::dismiss()
{
    // close() makes the same check, but dismiss is public, and a direct call during the opening
    // must not start the slide either.
    if (!isInputEnabled())
    {
        return;
    }
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CBookWindowLayer>::dismiss();
}

CBookWindow* CBookWindowLayer::ownerWindow() const
{
    return dynamic_cast<CBookWindow*>(getOwner());
}

// The book waits under each collection out of sight, so its panel's edges do not show round it.
e2d::Node* CBookWindowLayer::collectionParent() const
{
    CBookWindow* window = ownerWindow();
    return window != nullptr ? window->getParent() : nullptr;
}

void CBookWindowLayer::onFoodButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    e2d::Node* parent = collectionParent();
    if (!isInputEnabled() || parent == nullptr)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (CCookMenu* menu = CCookMenu::create())
    {
        // Added beside the book and not under it: getNodesWindowsWouldHide offers the whole book
        // for hiding, and a child would vanish with it.
        parent->addChild(menu);
        menu->setOwnerScene(CBaseScene::getRunningBaseScene());
        menu->setup(CCookMenu::Kind::Book, 0);
        menu->show();
    }
}

void CBookWindowLayer::onStuffButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    e2d::Node* parent = collectionParent();
    if (!isInputEnabled() || parent == nullptr)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (CNeoStuffWindow* stuffs = CNeoStuffWindow::create())
    {
        parent->addChild(stuffs);
        stuffs->setup(CNeoStuffWindow::Kind::Browse);
        stuffs->show();
    }
}

void CBookWindowLayer::onPunyonButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    e2d::Node* parent = collectionParent();
    if (!isInputEnabled() || parent == nullptr)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (CPunyonListWindow* punyons = CPunyonListWindow::create())
    {
        parent->addChild(punyons);
        // The list is filled before it opens, so the table has its rows when the panel appears.
        punyons->setup();
        punyons->show();
    }
}

void CBookWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CBookWindow* window = ownerWindow())
    {
        window->close();
    }
}

// ---- CBookWindow ----

CBookWindow* CBookWindow::create()
{
    auto* window = new (std::nothrow) CBookWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CBookWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    // A null layer makes init and then create fail, which is why the other methods use mpLayer
    // unchecked.
    mpLayer = setupWindowLayer<CBookWindowLayer>("CBookWindow");
    return mpLayer != nullptr;
}

void CBookWindow::setup()
{
    mpLayer->setup();
}

void CBookWindow::show()
{
    mpLayer->show();
}

void CBookWindow::close()
{
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CBookWindow::onTapOutside()
{
    close();
}

NodesUnderWindows CBookWindow::getNodesWindowsWouldHide()
{
    return {{this}, {}, {}};
}
