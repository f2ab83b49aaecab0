/*
 * Runs the shop picker as a pair: the window takes the calls of its owner, and its layer holds the
 * layout's nodes and the button handlers. The owner calls setup() to hide unopened shops and lay
 * out the rest, then show(). A shop tap goes from the layer's handler through select() to the
 * stored callback, and closing goes through close() to the layer's dismiss(). Both paths act only
 * while the layer's input is enabled.
 */
#include "cockpit/food/CShopSelectWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"

#include <algorithm>
#include <new>

// ---- CShopSelectWindowLayer ----

const CLytBindings<CShopSelectWindowLayer>& CShopSelectWindowLayer::lytBindings()
{
    using L = CShopSelectWindowLayer;
    static const CLytBindings<L> bindings{
        "Classes/cockpit/food/CShopSelectWindow",
        {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpButtonNode), LYT_MEMBER(L, mpCloseButton)},
        {LYT_CONTROL_HANDLER(L, onShopButtonPushed), LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CShopSelectWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    if (mpCloseButton != nullptr)
    {
        // The resting place is kept before the button is hidden, because onOpened() needs it to
        // slide the button in.
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
}

void CShopSelectWindowLayer::setup()
{
    if (mpButtonNode == nullptr)
    {
        return;
    }
    const std::uint32_t open = CSavedataUtility::getInstance()->getOpenShopCount();
    std::vector<e2d::Node*> shown;
    for (e2d::Node* button : mpButtonNode->getChildren())
    {
        const int tag = button->getTag();
        // Tag 0 would pass the comparison with the open count, so the lower bound is needed as
        // well. With 4 shops open, tags 1 to 4 show.
        button->setVisible(tag >= 1 && static_cast<std::uint32_t>(tag) <= open);
        if (button->isWishedVisible())
        {
            shown.push_back(button);
        }
    }
    // Positions are given by index in this list, so it is ordered by shop number and not by child
    // order.
    std::sort(shown.begin(), shown.end(), [](e2d::Node* a, e2d::Node* b) { return a->getTag() < b->getTag(); });
    arrangeButtons(shown);
}

void CShopSelectWindowLayer::arrangeButtons(const std::vector<e2d::Node*>& buttons)
{
    // The layout's grid, read once: shops 1 to 3 on the first row, 4 to 6 under them.
    e2d::Node* first = mpButtonNode->getChildByTag(1);
    e2d::Node* second = mpButtonNode->getChildByTag(2);
    e2d::Node* below = mpButtonNode->getChildByTag(1 + kShopsPerRow);
    // The three reference buttons are needed even when hidden, as the grid is measured from them.
    // If one is absent, the buttons keep their present places.
    if (first == nullptr || second == nullptr || below == nullptr || mpWindowLayer == nullptr || buttons.empty())
    {
        return;
    }
    // The buttons measured here are moved below, so measuring again on a later setup() would take
    // the centred places for the layout's grid.
    if (!gridKnown_)
    {
        gridX_ = first->getPositionX();
        gridY_ = first->getPositionY();
        columnStep_ = second->getPositionX() - gridX_;
        rowStep_ = gridY_ - below->getPositionY();
        gridKnown_ = true;
    }
    // Each row centred in the panel, the rows centred on the grid's own middle.
    const std::size_t count = buttons.size();
    // Rounds up: 5 buttons give (5 + 2) / 3 = 2 rows.
    const std::size_t rows = (count + kShopsPerRow - 1) / kShopsPerRow;
    const float middleX = mpWindowLayer->getContentSize().width * 0.5f;
    const float middleY = gridY_ - rowStep_ * 0.5f;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::size_t row = i / kShopsPerRow;
        const std::size_t inRow = std::min<std::size_t>(kShopsPerRow, count - row * kShopsPerRow);
        // Offset from the row's middle in column steps. With 5 buttons the first row gets -1, 0
        // and 1, and the second, holding two, gets -0.5 and 0.5.
        const float column = static_cast<float>(i % kShopsPerRow) - static_cast<float>(inRow - 1) * 0.5f;
        // Two rows give -0.5 and 0.5, which are the layout's own heights; a single row gives 0 and
        // sits midway between them.
        const float line = static_cast<float>(row) - static_cast<float>(rows - 1) * 0.5f;
        buttons[i]->setPosition(e2d::Vec2(middleX + column * columnStep_, middleY - line * rowStep_));
    }
}

void CShopSelectWindowLayer::show()
{
    // opened_ is not cleared in this class, so a layer that has opened ignores further calls.
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CShopSelectWindowLayer>::show();
}

void CShopSelectWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CShopSelectWindowLayer::dismiss()
{
    if (!isInputEnabled())
    {
        return;
    }
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CShopSelectWindowLayer>::dismiss();
}

CShopSelectWindow* CShopSelectWindowLayer::ownerWindow() const
{
    return dynamic_cast<CShopSelectWindow*>(getOwner());
}

void CShopSelectWindowLayer::onShopButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    auto* button = dynamic_cast<e2d::Node*>(sender);
    CShopSelectWindow* window = ownerWindow();
    if (!isInputEnabled() || button == nullptr || window == nullptr)
    {
        return;
    }
    // The tag becomes a ShopCategory by a plain cast, so numbers outside 1 to 6 are stopped here.
    if (button->getTag() < 1 || button->getTag() > 6)
    {
        e2d::log("CShopSelectWindowLayer: no shop %d", button->getTag());
        return;
    }
    window->select(static_cast<ShopCategory>(button->getTag()));
}

void CShopSelectWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CShopSelectWindow* window = ownerWindow())
    {
        window->close();
    }
}

// ---- CShopSelectWindow ----

CShopSelectWindow* CShopSelectWindow::create()
{
    auto* made = new (std::nothrow) CShopSelectWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CShopSelectWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CShopSelectWindowLayer>("CShopSelectWindow");
    return mpLayer != nullptr;
}

void CShopSelectWindow::setup()
{
    mpLayer->setup();
}

void CShopSelectWindow::show()
{
    mpLayer->show();
}

void CShopSelectWindow::select(ShopCategory shop)
{
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    if (selectCallback_)
    {
        // The copy keeps the running function alive even if the callback replaces selectCallback_
        // or lets go of this window.
        const std::function<void(ShopCategory)> callback = selectCallback_;
        callback(shop);
    }
}

void CShopSelectWindow::close()
{
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CShopSelectWindow::onTapOutside()
{
    close();
}
