/*
 * Lists the upgrades in a scrolling table inside a home window, with the player's money shown
 * above it. CUpgradeWindow creates the layer and passes show and close on to it, while
 * CUpgradeWindowLayer is the table's data source and serves cells from rows_. The table and money
 * label are made when the layout loads; setup then reads the rows and reloads the table. After a
 * purchase the cell calls back into the layer, which refreshes the money, the table and the home
 * scene's balloons.
 */
#include "scenes/home/CUpgradeWindow.h"

#include "cockpit/CCockpitWindowParts.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/layer/CCustomLoaders.h"
#include "common/sound/CArborSound.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "data/CDatabase.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "library/ScreenUtility.h"
#include "library/StringUtility.h"
#include "extension/ControlButton.h"
#include "scene/ActionIntervals.h"
#include "scenes/home/CHomeScene.h"
#include "scenes/home/CUpgradeCell.h"
#include "text/Label.h"

#include <new>

namespace {
constexpr std::uint32_t kUpgradeWindowTutorial = 26;
constexpr float kUpgradeWindowTableY = 20.0f;
constexpr unsigned kMoneyFontSize = 24;
constexpr float kMoneyRight = 505.0f;
constexpr float kMoneyY = 676.0f;
} // namespace

// ---- CUpgradeWindowLayer ----

CUpgradeWindowLayer::CUpgradeWindowLayer() : CHomeWindowLayer<CUpgradeWindowLayer>(kUpgradeWindowTutorial) {}

const CLytBindings<CUpgradeWindowLayer>& CUpgradeWindowLayer::lytBindings()
{
    static const CLytBindings<CUpgradeWindowLayer> bindings{
        "Classes/scenes/home/CUpgradeWindow",
        {LYT_MEMBER(CUpgradeWindowLayer, mpWindowLayer), LYT_MEMBER(CUpgradeWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CUpgradeWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

// Both members must be bound before setupPanel and the code after it, which add their nodes to
// mpWindowLayer.
void CUpgradeWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpWindowLayer == nullptr)
    {
        lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, "mpWindowLayer");
    }
    if (mpCloseButton == nullptr)
    {
        lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, "mpCloseButton");
    }
    setupPanel();
    // Right-aligned on the title plate (its right end at 520), level with the title.
    moneyLabel_ = createTTFLabel("", kMoneyFontSize);
    if (moneyLabel_ != nullptr)
    {
        moneyLabel_->setAnchorPoint(e2d::Vec2(1.0f, 0.5f));
        // With the anchor at its right end the label grows to the left as the amount gets longer;
        // 505 leaves a margin of 15 before the end of the plate.
        moneyLabel_->setPosition(e2d::Vec2(kMoneyRight, kMoneyY));
        moneyLabel_->setColor(e2d::Color3B(255, 255, 255));
        outlineIfLight(moneyLabel_);
        // Order 2 draws the money above the table, which is added at order 1.
        mpWindowLayer->addChildAtZOrder(moneyLabel_, 2);
    }
    // The table takes the panel's full width. With a height of 600 and cells of 100, six rows fit
    // in view at once.
    tableView_ =
        e2d::extension::TableView::create(this, e2d::Size(mpWindowLayer->getContentSize().width, kTableHeight));
    if (tableView_ != nullptr)
    {
        tableView_->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        tableView_->setPosition(e2d::Vec2(0.0f, kUpgradeWindowTableY));
        tableView_->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        tableView_->setName(kListNodeName);
        tableView_->setBounceable(false);
        mpWindowLayer->addChildAtZOrder(tableView_, 1);
    }
}

void CUpgradeWindowLayer::refreshMoney()
{
    if (moneyLabel_ != nullptr)
    {
        moneyLabel_->setString(formatWithCommas(CSavedataUtility::getSavedataUser()->getMoney()) + "G");
    }
}

// Rows are filled before reloadData, because the table asks this object for its count and cells
// when it reloads.
void CUpgradeWindowLayer::setup()
{
    refreshMoney();
    rows_ = CDatabase::getUpgradeDatabase()->getAllData();
    if (tableView_ != nullptr)
    {
        tableView_->reloadData();
    }
}

e2d::Size CUpgradeWindowLayer::cellSizeForTable(e2d::extension::TableView*)
{
    return e2d::Size(mpWindowLayer->getContentSize().width, kCellHeight);
}

e2d::extension::TableViewCell* CUpgradeWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                     std::int64_t index)
{
    // Reuses a cell the table has put aside; the cast gives null when there is none, and a new one
    // is made.
    auto* cell = dynamic_cast<CUpgradeCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CUpgradeCell::create();
    }
    if (cell == nullptr)
    {
        return nullptr;
    }
    // An index outside the rows leaves the cell's contents as they were.
    if (index >= 0 && static_cast<std::size_t>(index) < rows_.size())
    {
        cell->setup(rows_[static_cast<std::size_t>(index)]);
    }
    // Assigned on every request, for reused cells as well as new ones. The lambda captures the
    // layer, not the row, so the same function suits each index.
    cell->onLevelUp = [this] {
        refreshMoney();
        if (tableView_ != nullptr)
        {
            // Reloads the whole table, not just the bought row: the money spent may have put other
            // upgrades out of reach, and their buttons and price fonts must change too.
            tableView_->reloadData();
        }
        // The balloons are updated only if the running scene is the home scene; elsewhere the cast
        // gives null.
        if (auto* home = dynamic_cast<CHomeScene*>(e2d::Director::getInstance()->getRunningScene()))
        {
            home->updateBalloons();
        }
    };
    return cell;
}

std::int64_t CUpgradeWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(rows_.size());
}

// ---- CUpgradeWindow ----

CUpgradeWindow* CUpgradeWindow::create()
{
    auto* window = new (std::nothrow) CUpgradeWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CUpgradeWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    // Failure here makes init fail and create return null, which is why the other methods use
    // layer_ without a check.
    layer_ = setupWindowLayer<CUpgradeWindowLayer>("CUpgradeWindow");
    if (layer_ == nullptr)
    {
        return false;
    }
    layer_->setup();
    return true;
}

void CUpgradeWindow::show()
{
    layer_->show();
}

// Ignored unless the layer is fully shown, so taps while it is opening, or a second tap once it is
// closing, neither click nor dismiss it again.
void CUpgradeWindow::close()
{
    if (!layer_->isShown())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

// Counts the opening phase too, so this can be true while close still does nothing.
bool CUpgradeWindow::isShown() const
{
    return layer_->isShown() || layer_->isOpening();
}

void CUpgradeWindow::onTapOutside()
{
    close();
}
