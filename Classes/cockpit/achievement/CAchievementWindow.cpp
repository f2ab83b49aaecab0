/*
 * Shows the achievements in a scrolling list with three filter tabs and a progress text. The
 * window creates the layer and passes calls on to it; the layer is also the table's data source.
 * Choosing a tab rebuilds mAchievements from the save and the database, reloads the table, which
 * reads its rows from that list, and disables the chosen tab. Opening and closing run through the
 * base layer, with the close button sliding along. Closing from the button or from a tap outside
 * ends in the window's close().
 */
#include "cockpit/achievement/CAchievementWindow.h"

#include "cockpit/achievement/CAchievementCell.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "data/CDatabase.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "scene/ActionIntervals.h"
#include "scene/SpriteFrameCache.h"
#include "text/Label.h"
#include "ui/Scale9Sprite.h"

#include <cstdio>
#include <new>

namespace {
constexpr std::uint32_t kTutorial = 30;
// Records with this display kind or a higher one are listed only once cleared.
constexpr std::uint32_t kSecretDisplay = 3;
constexpr float kTableY = 30.0f;
constexpr float kButtonSeconds = 0.1f;
constexpr const char* kChosenTabFrame = "button_chosen.png";
} // namespace

// ---- CAchievementWindowLayer ----

const CLytBindings<CAchievementWindowLayer>& CAchievementWindowLayer::lytBindings()
{
    static const CLytBindings<CAchievementWindowLayer> bindings{
        "Classes/cockpit/achievement/CAchievementWindow",
        {LYT_MEMBER(CAchievementWindowLayer, mpWindowLayer), LYT_MEMBER(CAchievementWindowLayer, mpTabNode),
         LYT_MEMBER(CAchievementWindowLayer, mpProgressLabel), LYT_MEMBER(CAchievementWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CAchievementWindowLayer, onKindButtonPushed),
         LYT_CONTROL_HANDLER(CAchievementWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

// With 5 cleared, 40 units and 3 uncleared secrets the text is "5/37".
std::string CAchievementWindowLayer::progressText(std::uint32_t cleared, std::uint32_t units,
                                                  std::uint32_t unclearedSecrets)
{
    // More uncleared secrets than the save has achievements (a save and table out of step) must
    // not wrap round to a huge total.
    const std::uint32_t total = units > unclearedSecrets ? units - unclearedSecrets : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%u/%u", cleared, total);
    return text;
}

void CAchievementWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Everything below hangs on the panel; without it there is no touch listener, no table and no
    // progress text.
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch* touch, e2d::Event*) {
            // The panel needs no null check here, as the listener is made only after the check
            // above.
            const e2d::Vec2 point = mpWindowLayer->convertTouchToNodeSpace(touch);
            const e2d::Size& size = mpWindowLayer->getContentSize();
            return e2d::Rect(0.0f, 0.0f, size.width, size.height).containsPoint(point);
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    }
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->setVisible(false);
    }
    const float panelWidth = mpWindowLayer->getContentSize().width;
    // The layer serves as data source from now on, but mAchievements is empty until setup() runs,
    // so the table starts without rows.
    mpTableView = e2d::extension::TableView::create(this, e2d::Size(panelWidth, kTableHeight));
    if (mpTableView != nullptr)
    {
        mpTableView->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        mpTableView->setPosition(e2d::Vec2(0.0f, kTableY));
        // Puts index 0 at the top, so the rows read in the order of mAchievements.
        mpTableView->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        mpTableView->setName(kListNodeName);
        mpWindowLayer->addChildAtZOrder(mpTableView, 1);
    }
    if (mpProgressLabel != nullptr)
    {
        // Counted once at loading; switching tabs leaves the progress text as it is, since it
        // covers the whole save and not the chosen filter.
        std::uint32_t unclearedSecrets = 0;
        const CSavedataAchievement* save = CSavedataUtility::getSavedataAchievement();
        for (const CAchievementData& secret : CDatabase::getAchievementDatabase()->getSecretData())
        {
            if (!save->isCleared(secret.id))
            {
                ++unclearedSecrets;
            }
        }
        mpProgressLabel->setString(progressText(save->getClearedCount(), save->getUnitCount(), unclearedSecrets));
    }
    // The chosen filter is disabled; its face shows it pressed in and ringed, not out of use.
    using State = e2d::extension::Control::State;
    e2d::SpriteFrame* chosen = e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(kChosenTabFrame);
    // If the chosen frame is not in the cache the loop does not run, and the tabs keep the
    // disabled look they already have.
    for (std::uint32_t tag = kKindAll; tag <= kKindUncleared && chosen != nullptr && mpTabNode != nullptr; ++tag)
    {
        if (auto* button =
                dynamic_cast<e2d::extension::ControlButton*>(mpTabNode->getChildByTag(static_cast<int>(tag))))
        {
            button->setBackgroundSpriteFrameForState(chosen, State::DISABLED);
            // A white tint leaves the frame's own colours unchanged.
            button->getBackgroundSpriteForState(State::DISABLED)->setColor(e2d::Color3B(255, 255, 255));
            button->setTitleColorForState(button->getTitleColorForState(State::NORMAL), State::DISABLED);
        }
    }
}

// An unknown kind, such as 0, leaves the list empty and all three tabs enabled, as it matches no
// case here and no tag in setupButtons().
void CAchievementWindowLayer::setup(std::uint32_t kind)
{
    mAchievements.clear();
    const CSavedataAchievement* save = CSavedataUtility::getSavedataAchievement();
    std::vector<CSavedataAchievement::Unit> units;
    switch (kind)
    {
    case kKindAll:
        units = save->getUnits();
        break;
    case kKindCleared:
        units = save->getClearedUnits();
        break;
    case kKindUncleared:
        units = save->getUnclearedUnits();
        break;
    default:
        break;
    }
    const CDatabaseAchievement* table = CDatabase::getAchievementDatabase();
    for (const CSavedataAchievement::Unit& unit : units)
    {
        const CAchievementData record = table->getDataWithID(unit.id);
        // An uncleared record of display kind 3 is dropped even from the full list; once cleared
        // it appears under both the full and the cleared tab.
        if (record.display < kSecretDisplay || unit.cleared)
        {
            mAchievements.push_back(record);
        }
    }
    if (mpTableView != nullptr)
    {
        // Only after the list is complete, since the table asks this layer for the row count and
        // the rows.
        mpTableView->reloadData();
    }
    setupButtons(kind);
}

void CAchievementWindowLayer::setupButtons(std::uint32_t kind)
{
    if (mpTabNode == nullptr)
    {
        return;
    }
    for (std::uint32_t tag = kKindAll; tag <= kKindUncleared; ++tag)
    {
        // A missing or foreign child is left alone.
        if (auto* button =
                dynamic_cast<e2d::extension::ControlButton*>(mpTabNode->getChildByTag(static_cast<int>(tag))))
        {
            // Exactly the chosen tab is disabled, which also enables the one chosen before.
            button->setEnabled(tag != kind);
        }
    }
}

void CAchievementWindowLayer::show()
{
    // opening_ covers the time until onOpened() and opened_ all the time after it. Neither lets a
    // second animation start, and opened_ is never set back, so a layer opens once.
    if (opening_ || opened_)
    {
        return;
    }
    opening_ = true;
    // Named with its class because this method hides the base's; a plain show() would call itself.
    CWindowLayer<CAchievementWindowLayer>::show();
}

void CAchievementWindowLayer::onOpened()
{
    opening_ = false;
    opened_ = true;
    // The close button comes in only now, so it is not on view while the panel is still popping
    // in.
    showButton();
    CSavedataUtility::getInstance()->showTutorialIfNeeded(kTutorial);
}

void CAchievementWindowLayer::showButton()
{
    if (mpCloseButton == nullptr)
    {
        return;
    }
    mpCloseButton->setVisible(true);
    // The layout position has to be read before the button is moved off the left edge, as it is
    // the end of the slide.
    const e2d::Vec2 home = mpCloseButton->getPosition();
    mpCloseButton->setPositionX(-mpCloseButton->getContentSize().width);
    mpCloseButton->runAction(e2d::MoveTo::create(kButtonSeconds, home));
}

void CAchievementWindowLayer::dismiss()
{
    // Tested before the base call, so the close button does not slide away from a panel that is
    // staying open.
    if (!isInputEnabled())
    {
        return;
    }
    CWindowLayer<CAchievementWindowLayer>::dismiss();
    if (mpCloseButton != nullptr)
    {
        // Ends a slide-in that may still be running, which would otherwise pull the button back
        // towards its home.
        mpCloseButton->stopAllActions();
        mpCloseButton->runAction(e2d::MoveTo::create(
            kButtonSeconds, e2d::Vec2(-mpCloseButton->getContentSize().width, mpCloseButton->getPositionY())));
    }
}

CAchievementWindow* CAchievementWindowLayer::ownerWindow() const
{
    // Null when there is no owner or it is of another type, so callers must test it.
    return dynamic_cast<CAchievementWindow*>(getOwner());
}

void CAchievementWindowLayer::onKindButtonPushed(e2d::Ref* sender, e2d::extension::Control::EventType)
{
    if (auto* button = dynamic_cast<e2d::Node*>(sender))
    {
        // The tag is the kind. A negative tag turns into a very large number and so counts as an
        // unknown kind.
        setup(static_cast<std::uint32_t>(button->getTag()));
    }
}

void CAchievementWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    // Goes through the window, not straight to dismiss(), so that the button and a tap outside
    // give the same click sound.
    if (CAchievementWindow* window = ownerWindow())
    {
        window->close();
    }
}

e2d::Size CAchievementWindowLayer::cellSizeForTable(e2d::extension::TableView*)
{
    // Rows are as wide as the panel, the same width the table was created with.
    const float width = mpWindowLayer != nullptr ? mpWindowLayer->getContentSize().width : 0.0f;
    return e2d::Size(width, kCellHeight);
}

e2d::extension::TableViewCell* CAchievementWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                         std::int64_t index)
{
    // The table hands back a row that has scrolled out of use, or null if it has none; the cast
    // then gives null too and a new cell is made.
    auto* cell = dynamic_cast<CAchievementCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CAchievementCell::create();
    }
    // An index outside the list leaves the cell's content alone. The result can be null if
    // creating a cell failed.
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < mAchievements.size())
    {
        cell->setup(mAchievements[static_cast<std::size_t>(index)]);
    }
    return cell;
}

std::int64_t CAchievementWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(mAchievements.size());
}

// ---- CAchievementWindow ----

CAchievementWindow* CAchievementWindow::create()
{
    auto* made = new (std::nothrow) CAchievementWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CAchievementWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    mpLayer = setupWindowLayer<CAchievementWindowLayer>("CAchievementWindow");
    // A window without its layer fails here and is never handed out by create(), which is why the
    // other methods use mpLayer unchecked.
    return mpLayer != nullptr;
}

void CAchievementWindow::setup()
{
    // Until this runs the list has no rows and no tab is marked as chosen.
    mpLayer->setup(CAchievementWindowLayer::kKindAll);
}

void CAchievementWindow::show()
{
    mpLayer->show();
}

void CAchievementWindow::close()
{
    // The layer's dismiss() makes the same test, but without this one the click would sound even
    // when nothing closes.
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CAchievementWindow::onTapOutside()
{
    close();
}

NodesUnderWindows CAchievementWindow::getNodesWindowsWouldHide()
{
    // Only the first group is filled, with the table; the other two stay empty.
    return {{mpLayer->getTableView()}, {}, {}};
}
