/*
 * Runs the window that lists one dungeon's levels: the window holds the selection callback and the
 * current category, its layer the layout's parts and the table. Button pushes and level taps reach
 * the layer first, which passes them to its owner window; the window answers by calling back into
 * the layer. init builds the layer, setup fills the list and show starts the opening, after which
 * onOpened brings in the close button and the tutorial. The arrows change the chef in place by
 * running the layer's setup again, so levels_ and category_ must change together.
 */
#include "scenes/quest/select/CDungeonLevelSelectWindow.h"

#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/sound/CArborSound.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/select/CDungeonLevelCell.h"
#include "scenes/quest/window/QuestWindowParts.h"
#include "text/Label.h"

#include <cstdio>
#include <new>

namespace {
constexpr std::uint32_t kLevelTutorial = 16;
constexpr float kTableY = 30.0f;
constexpr float kArrowSeconds = 0.8f;
constexpr float kArrowTravel = 20.0f;

// The arrow glides outwards while it fades, then jumps back, for good.
void pulseArrow(e2d::Node* arrow, float direction)
{
    if (arrow == nullptr)
    {
        return;
    }
    // The fade acts on the arrow's node, and cascading carries it on to the children.
    arrow->setCascadeOpacityEnabled(true);
    // Each round moves 20 units outwards over 0.8 seconds and then back by 20 in no time, so the
    // arrow does not drift however often it repeats. The opacity likewise returns to 255 before
    // the next fade.
    arrow->runAction(e2d::RepeatForever::create(e2d::Sequence::create(
        e2d::Spawn::createWithTwoActions(e2d::MoveBy::create(kArrowSeconds, e2d::Vec2(direction * kArrowTravel, 0.0f)),
                                         e2d::FadeTo::create(kArrowSeconds, 0)),
        e2d::DelayTime::create(0.0f), e2d::MoveBy::create(0.0f, e2d::Vec2(-direction * kArrowTravel, 0.0f)),
        e2d::FadeTo::create(0.0f, 255), nullptr)));
}
} // namespace

// ---- CDungeonLevelSelectWindowLayer ----

const CLytBindings<CDungeonLevelSelectWindowLayer>& CDungeonLevelSelectWindowLayer::lytBindings()
{
    static const CLytBindings<CDungeonLevelSelectWindowLayer> bindings{
        "Classes/scenes/quest/select/CDungeonLevelSelectWindow",
        {LYT_MEMBER(CDungeonLevelSelectWindowLayer, mpWindowLayer),
         LYT_MEMBER(CDungeonLevelSelectWindowLayer, mpNameLabel),
         LYT_MEMBER(CDungeonLevelSelectWindowLayer, mpRightNode),
         LYT_MEMBER(CDungeonLevelSelectWindowLayer, mpLeftNode),
         LYT_MEMBER(CDungeonLevelSelectWindowLayer, mpCategoryIcon),
         LYT_MEMBER(CDungeonLevelSelectWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CDungeonLevelSelectWindowLayer, onRightButtonPushed),
         LYT_CONTROL_HANDLER(CDungeonLevelSelectWindowLayer, onLeftButtonPushed),
         LYT_CONTROL_HANDLER(CDungeonLevelSelectWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CDungeonLevelSelectWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Without the panel no table is made; mpTableView stays null, which setup and tutorialControl
    // test for.
    if (mpWindowLayer == nullptr)
    {
        return;
    }
    takePanelTouches(this, mpWindowLayer);
    if (mpCloseButton != nullptr)
    {
        // Stays hidden until the window has opened and showButton slides it in.
        mpCloseButton->setVisible(false);
    }
    const float panelWidth = mpWindowLayer->getContentSize().width;
    // The layer is the table's data source. levels_ is still empty at load, so rows come only with
    // the reload in setup. The height of 360 shows two cells of 180 at a time.
    mpTableView = e2d::extension::TableView::create(this, e2d::Size(panelWidth, kTableHeight));
    if (mpTableView != nullptr)
    {
        mpTableView->setDelegate(this);
        mpTableView->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        mpTableView->setPosition(e2d::Vec2(0.0f, kTableY));
        mpTableView->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        mpTableView->setName(kListNodeName);
        mpTableView->setBounceable(false);
        mpWindowLayer->addChildAtZOrder(mpTableView, 1);
    }
    // Counted once at load: with a single open shop there is no other chef to switch to, so the
    // arrows are hidden and get no animation.
    const std::uint32_t open = CSavedataUtility::getInstance()->getOpenShopCount();
    for (e2d::Node* arrow : {mpRightNode, mpLeftNode})
    {
        if (arrow != nullptr)
        {
            arrow->setVisible(open > 1);
        }
    }
    if (open >= 2)
    {
        pulseArrow(mpRightNode, 1.0f);
        pulseArrow(mpLeftNode, -1.0f);
        for (e2d::Node* arrow : {mpRightNode, mpLeftNode})
        {
            // Z order ranks only siblings, so 2 puts an arrow above the table's 1 only when both
            // are children of the panel.
            if (arrow != nullptr && arrow->getParent() == mpWindowLayer)
            {
                arrow->setLocalZOrder(2);
            }
        }
    }
}

void CDungeonLevelSelectWindowLayer::setup(const CMainCharacterData& chef)
{
    // The table reads levels_ through the data source methods, so the new list must be in place
    // before reloadData.
    levels_ = CDatabase::getDungeonDatabase()->getDataWithKind(chef.dungeonNo);
    if (levels_.empty())
    {
        e2d::log("CDungeonLevelSelectWindow: no dungeon %u for chef %u", chef.dungeonNo, chef.id);
    }
    if (mpNameLabel != nullptr)
    {
        mpNameLabel->setString(chef.dungeonName);
    }
    setSpriteFrameWithName(mpCategoryIcon, chef.getCategoryIconFileName());
    if (mpTableView != nullptr)
    {
        mpTableView->reloadData();
    }
}

void CDungeonLevelSelectWindowLayer::show()
{
    // opening_ covers the time from this call to onOpened, and enabled input the time after it, so
    // a second show cannot restart the opening.
    if (opening_ || isInputEnabled())
    {
        return;
    }
    opening_ = true;
    CWindowLayer<CDungeonLevelSelectWindowLayer>::show();
}

void CDungeonLevelSelectWindowLayer::onOpened()
{
    opening_ = false;
    if (CDungeonLevelSelectWindow* window = ownerWindow())
    {
        window->onWindowShown();
    }
}

void CDungeonLevelSelectWindowLayer::showButton()
{
    slideInButton(mpCloseButton);
}

void CDungeonLevelSelectWindowLayer::dismiss()
{
    if (!isInputEnabled())
    {
        return;
    }
    CWindowLayer<CDungeonLevelSelectWindowLayer>::dismiss();
    slideOutButton(mpCloseButton);
}

void CDungeonLevelSelectWindowLayer::tutorialControl()
{
    keepLookWhenDisabled(mpCloseButton);
    if (mpCloseButton != nullptr)
    {
        mpCloseButton->setEnabled(false);
    }
    CBaseScene* scene = CBaseScene::getRunningBaseScene();
    e2d::extension::TableViewCell* first = mpTableView != nullptr ? mpTableView->cellAtIndex(0) : nullptr;
    if (first == nullptr)
    {
        // An empty list has no level to point at.
        e2d::log("CDungeonLevelSelectWindow: no first level for the tutorial arrow");
        return;
    }
    if (scene != nullptr)
    {
        scene->showTutorialArrow(first);
    }
}

CDungeonLevelSelectWindow* CDungeonLevelSelectWindowLayer::ownerWindow() const
{
    // Null when the owner is unset or of another type; the button and tap handlers then do
    // nothing.
    return dynamic_cast<CDungeonLevelSelectWindow*>(getOwner());
}

void CDungeonLevelSelectWindowLayer::onRightButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CDungeonLevelSelectWindow* window = ownerWindow())
    {
        window->onRightButtonPushed();
    }
}

void CDungeonLevelSelectWindowLayer::onLeftButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (CDungeonLevelSelectWindow* window = ownerWindow())
    {
        window->onLeftButtonPushed();
    }
}

void CDungeonLevelSelectWindowLayer::onCloseButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isInputEnabled())
    {
        return;
    }
    if (CDungeonLevelSelectWindow* window = ownerWindow())
    {
        window->close();
    }
}

e2d::Size CDungeonLevelSelectWindowLayer::tableCellSizeForIndex(e2d::extension::TableView*, std::int64_t)
{
    const float width = mpWindowLayer != nullptr ? mpWindowLayer->getContentSize().width : 0.0f;
    return e2d::Size(width, kCellHeight);
}

e2d::extension::TableViewCell* CDungeonLevelSelectWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                                std::int64_t index)
{
    // A reused cell still shows its former level until setup below overwrites it. With none to
    // reuse, the cast yields null and a new cell is made.
    auto* cell = dynamic_cast<CDungeonLevelCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CDungeonLevelCell::create();
    }
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // number.
    if (cell != nullptr && index >= 0 && static_cast<std::size_t>(index) < levels_.size())
    {
        cell->setup(levels_[static_cast<std::size_t>(index)]);
        cell->setOwner(ownerWindow());
    }
    return cell;
}

std::int64_t CDungeonLevelSelectWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(levels_.size());
}

void CDungeonLevelSelectWindowLayer::tableCellTouched(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    auto* level = dynamic_cast<CDungeonLevelCell*>(cell);
    // A tap on a locked level ends here, with neither sound nor callback.
    if (level == nullptr || !level->isSelectable())
    {
        return;
    }
    if (CDungeonLevelSelectWindow* window = ownerWindow())
    {
        // A copy, because a reuse of the cell during the call would replace the data that getData
        // refers to.
        const CDungeonData chosen = level->getData();
        window->onLevelSelected(chosen);
    }
}

void CDungeonLevelSelectWindowLayer::tableCellHighlight(e2d::extension::TableView*, e2d::extension::TableViewCell* cell)
{
    auto* level = dynamic_cast<CDungeonLevelCell*>(cell);
    if (level != nullptr && level->isSelectable())
    {
        level->setHighlighted(true);
    }
}

void CDungeonLevelSelectWindowLayer::tableCellUnhighlight(e2d::extension::TableView*,
                                                          e2d::extension::TableViewCell* cell)
{
    auto* level = dynamic_cast<CDungeonLevelCell*>(cell);
    // Without the lock test, ending a touch on a locked cell would hide the cover that shades it.
    if (level != nullptr && level->isSelectable())
    {
        level->setHighlighted(false);
    }
}

// ---- CDungeonLevelSelectWindow ----

CDungeonLevelSelectWindow* CDungeonLevelSelectWindow::create()
{
    auto* made = new (std::nothrow) CDungeonLevelSelectWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CDungeonLevelSelectWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    // The methods below use mpLayer without a test, which holds because create gives out no window
    // whose layer failed.
    mpLayer = setupWindowLayer<CDungeonLevelSelectWindowLayer>("CDungeonLevelSelectWindow");
    if (mpLayer == nullptr)
    {
        return false;
    }
    return true;
}

NodesUnderWindows CDungeonLevelSelectWindow::getNodesWindowsWouldHide()
{
    return {{mpLayer->getRightNode(), mpLayer->getLeftNode()}, {}, {}};
}

void CDungeonLevelSelectWindow::setup(const CMainCharacterData& chef)
{
    mpLayer->setup(chef);
    // The arrows look up their neighbours from category_, so it must belong to the chef now
    // listed.
    category_ = chef.getShopCategory();
}

void CDungeonLevelSelectWindow::show()
{
    mpLayer->show();
}

void CDungeonLevelSelectWindow::onWindowShown()
{
    // The button comes first, since tutorialControl disables the same button if the tutorial runs.
    mpLayer->showButton();
    CSavedataUtility::getInstance()->showTutorialIfNeeded(kLevelTutorial, [this] { mpLayer->tutorialControl(); });
}

void CDungeonLevelSelectWindow::onLevelSelected(const CDungeonData& level)
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (callback_)
    {
        // The callback may open windows that outlive this call; it gets its own copy.
        const CDungeonData chosen = level;
        callback_(chosen);
    }
}

// The shop's ID doubles as the chef's ID in this lookup. Only the contents change: the window, its
// layer and its callback stay as they are.
void CDungeonLevelSelectWindow::switchTo(std::uint32_t shopId)
{
    CArborSound::playSe(CArborSound::Se::Click);
    const CMainCharacterData chef = CDatabase::getMainCharacterDatabase()->getDataWithID(shopId);
    mpLayer->setup(chef);
    category_ = chef.getShopCategory();
}

void CDungeonLevelSelectWindow::onRightButtonPushed()
{
    // category_ has moved on after each switch, so repeated pushes walk from shop to shop.
    switchTo(CSavedataUtility::getInstance()->getNextShopId(category_));
}

void CDungeonLevelSelectWindow::onLeftButtonPushed()
{
    switchTo(CSavedataUtility::getInstance()->getPrevShopId(category_));
}

void CDungeonLevelSelectWindow::close()
{
    // dismiss makes the same test, but without this one a tap while input is off would still play
    // the click.
    if (!mpLayer->isInputEnabled())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    mpLayer->dismiss();
}

void CDungeonLevelSelectWindow::onTapOutside()
{
    close();
}
