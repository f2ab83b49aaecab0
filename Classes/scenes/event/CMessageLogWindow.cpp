/*
 * Shows the messages handed to it as a scrolling list in a panel and takes the window away when
 * the close button is pushed. The window builds the layer from its layout and forwards setup() and
 * show(); the layer serves the table from its own copy of the log. Call setup() before show(), so
 * that the list is filled and at its end when it appears. The flag shown_ is set by show() and
 * cleared by dismiss(), and the close button does nothing while it is false.
 */
#include "scenes/event/CMessageLogWindow.h"

#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Layer.h"
#include "scenes/event/CMessageLogCell.h"

#include <new>

namespace {
constexpr float kLogButtonSeconds = 0.1f;
} // namespace

// ---- CMessageLogWindowLayer ----

const CLytBindings<CMessageLogWindowLayer>& CMessageLogWindowLayer::lytBindings()
{
    static const CLytBindings<CMessageLogWindowLayer> bindings{
        "Classes/scenes/event/CMessageLogWindow",
        {LYT_MEMBER(CMessageLogWindowLayer, mpWindowLayer), LYT_MEMBER(CMessageLogWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CMessageLogWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CMessageLogWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    // On a screen 1136 points high the panel grows by 1136 - 960 = 176 points. The table below
    // takes its view size from the panel, so the panel must be resized first.
    const e2d::Size panel = mpWindowLayer->getContentSize();
    // Drawn for a 960-point screen: the panel takes a taller screen's extra height.
    mpWindowLayer->setContentSize(e2d::Size(panel.width, panel.height + getScreenHeight() - kLayoutHeight));
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->setVisible(false);
    }
    table_ = e2d::extension::TableView::create(this, mpWindowLayer->getContentSize());
    if (table_ != nullptr)
    {
        table_->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        table_->setName(kListNodeName);
        mpWindowLayer->addChildAtZOrder(table_, 1);
    }
}

void CMessageLogWindowLayer::setup(const std::vector<LogUnit>& log)
{
    // Copied before reloadData(), because the table's count and cells are read from log_.
    log_ = log;
    if (table_ == nullptr)
    {
        return;
    }
    table_->reloadData();
    // The newest message at the bottom.
    table_->setContentOffset(table_->maxContainerOffset(), false);
}

void CMessageLogWindowLayer::show()
{
    if (shown_)
    {
        return;
    }
    setVisible(true);
    shown_ = true;
    showButton();
}

void CMessageLogWindowLayer::showButton()
{
    if (mpCloseButton == nullptr)
    {
        return;
    }
    mpCloseButton->setVisible(true);
    // The resting place is read before the button is moved, so call this while the button stands
    // where the layout put it. A button 80 points wide starts at x = -80 and slides back to home.
    const e2d::Vec2 home = mpCloseButton->getPosition();
    mpCloseButton->setPositionX(-mpCloseButton->getContentSize().width);
    mpCloseButton->runAction(e2d::MoveTo::create(kLogButtonSeconds, home));
}

void CMessageLogWindowLayer::dismiss()
{
    if (!shown_)
    {
        return;
    }
    // Cleared first, so a second push during the slide out neither clicks nor starts another
    // removal.
    shown_ = false;
    if (mpWindowLayer != nullptr)
    {
        mpWindowLayer->setVisible(false);
    }
    e2d::Node* window = window_;
    auto removeWindow = e2d::CallFunc::create([window] {
        if (window != nullptr)
        {
            window->removeFromParent();
        }
    });
    // With no button to slide, the layer itself runs the removal, without a delay.
    if (mpCloseButton == nullptr)
    {
        runAction(removeWindow);
        return;
    }
    // Ends a slide in that is still running, which would otherwise go on moving the button against
    // the slide out.
    mpCloseButton->stopAllActions();
    mpCloseButton->runAction(e2d::Sequence::createWithTwoActions(
        e2d::MoveTo::create(kLogButtonSeconds,
                            e2d::Vec2(-mpCloseButton->getContentSize().width, mpCloseButton->getPositionY())),
        removeWindow));
}

void CMessageLogWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!shown_)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    dismiss();
}

e2d::Size CMessageLogWindowLayer::cellSizeForTable(e2d::extension::TableView*)
{
    const float width = mpWindowLayer != nullptr ? mpWindowLayer->getContentSize().width : 0.0f;
    return e2d::Size(width, kCellHeight);
}

e2d::extension::TableViewCell* CMessageLogWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                        std::int64_t index)
{
    auto* cell = dynamic_cast<CMessageLogCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CMessageLogCell::create();
    }
    // The sign is tested before the cast, since -1 would turn into a huge unsigned index. An index
    // outside the log leaves the cell's content as it was.
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < log_.size())
    {
        cell->setup(log_[static_cast<std::size_t>(index)]);
    }
    return cell;
}

std::int64_t CMessageLogWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(log_.size());
}

// ---- CMessageLogWindow ----

CMessageLogWindow* CMessageLogWindow::create()
{
    auto* window = new (std::nothrow) CMessageLogWindow();
    if (window != nullptr && window->init())
    {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool CMessageLogWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CMessageLogWindowLayer>("CMessageLogWindow");
    if (layer_ == nullptr)
    {
        return false;
    }
    // dismiss() removes the window through this pointer; without it the window would stay in
    // place.
    layer_->setWindow(this);
    return true;
}

void CMessageLogWindow::setup(const std::vector<LogUnit>& log)
{
    layer_->setup(log);
}

void CMessageLogWindow::show()
{
    layer_->show();
}
