/*
 * Shows the punyons of one dungeon kind in a scrolling table inside a window. The layer creates
 * the table when its layout is loaded and is itself the data source: setup stores the list in
 * punyons_ and reloads, and the table then asks back for the cell count, size and contents.
 * Opening and closing pass from the window to the layer, with opening_ and opened_ allowing a
 * single opening and the input state guarding the close.
 */
#include "cockpit/book/CPunyonListWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/book/CPunyonListCell.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "data/CDatabase.h"
#include "extension/ControlButton.h"

#include <new>

namespace {
constexpr float kPunyonTableY = 30.0f;
} // namespace

// ---- CPunyonListWindowLayer ----

const CLytBindings<CPunyonListWindowLayer>& CPunyonListWindowLayer::lytBindings()
{
    using L = CPunyonListWindowLayer;
    static const CLytBindings<L> bindings{"Classes/cockpit/book/CPunyonListWindow",
                                          {LYT_MEMBER(L, mpWindowLayer), LYT_MEMBER(L, mpCloseButton)},
                                          {LYT_CONTROL_HANDLER(L, onCloseButtonPushed)},
                                          {}};
    return bindings;
}

void CPunyonListWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // The table takes its width from the panel and becomes its child, so without a panel there is
    // nothing to build.
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    claimTouchesOn(this, [this](e2d::Touch* touch) { return isTouchOnPanel(mpWindowLayer, touch); });
    if (mpCloseButton != nullptr)
    {
        closeButtonX_ = mpCloseButton->getPositionX();
        mpCloseButton->setVisible(false);
    }
    const float width = mpWindowLayer->getContentSize().width;
    // At 420 high with cells of 120, three and a half rows are in view at a time.
    mpTableView = e2d::extension::TableView::create(this, e2d::Size(width, kTableHeight));
    if (mpTableView != nullptr)
    {
        mpTableView->setPosition(e2d::Vec2(0.0f, kPunyonTableY));
        // Index 0 goes to the top, so the list reads downwards in the order of punyons_.
        mpTableView->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        mpTableView->setName(kListNodeName);
        mpWindowLayer->addChildAtZOrder(mpTableView, 1);
    }
}

void CPunyonListWindowLayer::setup(std::uint32_t dungeonKind)
{
    // The list must be replaced before reloadData, since the reload calls numberOfCellsInTableView
    // and tableCellAtIndex, and both read punyons_.
    punyons_ = CDatabase::getPunyonDatabase()->getDataWithDungeonKind(dungeonKind);
    if (mpTableView != nullptr)
    {
        mpTableView->reloadData();
    }
}

void CPunyonListWindowLayer::show()
{
    // opened_ stays true after the close, so each layer opens once.
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CPunyonListWindowLayer>::show();
}

void CPunyonListWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    slideCloseButtonIn(mpCloseButton, closeButtonX_);
}

void CPunyonListWindowLayer::dismiss()
{
    if (!isInputEnabled())
    {
        return;
    }
    slideCloseButtonOut(mpCloseButton);
    CWindowLayer<CPunyonListWindowLayer>::dismiss();
}

CPunyonListWindow* CPunyonListWindowLayer::ownerWindow() const
{
    return dynamic_cast<CPunyonListWindow*>(getOwner());
}

void CPunyonListWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CPunyonListWindow* window = ownerWindow())
    {
        window->close();
    }
}

e2d::Size CPunyonListWindowLayer::cellSizeForTable(e2d::extension::TableView*)
{
    const float width = mpWindowLayer != nullptr ? mpWindowLayer->getContentSize().width : 0.0f;
    return e2d::Size(width, kCellHeight);
}

e2d::extension::TableViewCell* CPunyonListWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                        std::int64_t index)
{
    // Cells that have scrolled out are reused; a new one is made only when the table has none to
    // give back. A reused cell still shows its former punyon until setPunyon runs.
    auto* cell = dynamic_cast<CPunyonListCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CPunyonListCell::create();
    }
    // An index outside the list leaves the cell as it is: a new one unfilled, a reused one with
    // its previous punyon.
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < punyons_.size())
    {
        cell->setPunyon(punyons_[static_cast<std::size_t>(index)]);
    }
    return cell;
}

std::int64_t CPunyonListWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(punyons_.size());
}

// ---- CPunyonListWindow ----

CPunyonListWindow* CPunyonListWindow::create()
{
    auto* made = new (std::nothrow) CPunyonListWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CPunyonListWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CPunyonListWindowLayer>("CPunyonListWindow");
    return mpLayer != nullptr;
}

void CPunyonListWindow::setup()
{
    // The window fixes the dungeon kind at 1; the layer itself accepts others.
    mpLayer->setup(1);
}

void CPunyonListWindow::show()
{
    mpLayer->show();
}

void CPunyonListWindow::close()
{
    // Checked before the sound, so a tap while the window is still opening or already closing
    // makes no click.
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CPunyonListWindow::onTapOutside()
{
    close();
}
