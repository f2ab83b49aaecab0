/*
 * Presents the market's rank, the sales target or the ending replay, and the open chefs' missions,
 * and pays out the mission bonuses. The window owns the actions that change saved data, while its
 * layer fills the labels and is the table's data source. Call setup() before show(): it reads the
 * saved data and builds the mission list. A bonus push comes back from a row to
 * collectMissionBonus(), which updates the saved data but leaves the list alone until
 * setupMissions() runs again.
 */
#include "scenes/home/CAdviserWindow.h"

#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitWindowParts.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/NewMark.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "core/Touch.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseStory.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"
#include "extension/ControlButton.h"
#include "library/StringUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionIntervals.h"
#include "scenes/home/CAdviserMissionCell.h"
#include "scenes/home/HomeMarks.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/story/CStoryScene.h"
#include "text/Label.h"

#include <algorithm>

#include <cstdio>
#include <new>
#include <set>

namespace {
constexpr std::uint32_t kAdviserTutorial = 24;
constexpr std::uint32_t kAdviserAchievementMission = 6;
constexpr float kAdviserTableY = 30.0f;
} // namespace

// ---- CAdviserWindowLayer ----

CAdviserWindowLayer::CAdviserWindowLayer() : CHomeWindowLayer<CAdviserWindowLayer>(kAdviserTutorial) {}

const CLytBindings<CAdviserWindowLayer>& CAdviserWindowLayer::lytBindings()
{
    static const CLytBindings<CAdviserWindowLayer> bindings{
        "Classes/scenes/home/CAdviserWindow",
        {LYT_MEMBER(CAdviserWindowLayer, mpWindowLayer), LYT_MEMBER(CAdviserWindowLayer, mpNextNode),
         LYT_MEMBER(CAdviserWindowLayer, mpEndingNode), LYT_MEMBER(CAdviserWindowLayer, mpEndingNew),
         LYT_MEMBER(CAdviserWindowLayer, mpMissionCompleteNode), LYT_MEMBER(CAdviserWindowLayer, mpRankLabel),
         LYT_MEMBER(CAdviserWindowLayer, mpMoneyLabel), LYT_MEMBER(CAdviserWindowLayer, mpCloseButton)},
        {LYT_CONTROL_HANDLER(CAdviserWindowLayer, onEndingButtonPushed),
         LYT_CONTROL_HANDLER(CAdviserWindowLayer, onCloseButtonPushed)},
        {}};
    return bindings;
}

void CAdviserWindowLayer::onNodeLoaded(e2d::Node*, layoutreader::NodeLoader*)
{
    // Checked ahead of the code below, which uses the panel and the new mark without testing them
    // again.
    const struct
    {
        const char* name;
        e2d::Node* node;
    } required[] = {{"mpWindowLayer", mpWindowLayer},
                    {"mpNextNode", mpNextNode},
                    {"mpEndingNode", mpEndingNode},
                    {"mpEndingNew", mpEndingNew},
                    {"mpMissionCompleteNode", mpMissionCompleteNode},
                    {"mpRankLabel", mpRankLabel},
                    {"mpMoneyLabel", mpMoneyLabel},
                    {"mpCloseButton", mpCloseButton}};
    for (const auto& entry : required)
    {
        if (entry.node == nullptr)
        {
            lytdetail::memberClassMismatch(lytBindings().sourceFile, __LINE__, entry.name);
        }
    }
    setupPanel();
    tableView_ =
        e2d::extension::TableView::create(this, e2d::Size(mpWindowLayer->getContentSize().width, kTableHeight));
    if (tableView_ != nullptr)
    {
        tableView_->setAnchorPoint(e2d::Vec2(0.0f, 0.0f));
        tableView_->setPosition(e2d::Vec2(0.0f, kAdviserTableY));
        tableView_->setVerticalFillOrder(e2d::extension::TableView::VerticalFillOrder::TOP_DOWN);
        tableView_->setName(kListNodeName);
        mpWindowLayer->addChildAtZOrder(tableView_, 1);
    }
    playNewMarkPulse(mpEndingNew);
}

void CAdviserWindowLayer::setup()
{
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const std::uint32_t rank = rules->getUser()->getRank();
    const bool final = rank >= homemarks::kFinalRank;
    // At the final rank before the ending there is neither a target nor an ending to replay yet.
    const bool replay = isEndingReplayOpen();
    // Below the final rank the target is shown; from that rank on it is hidden, and the ending
    // node depends on the replay being open.
    mpNextNode->setVisible(!final);
    mpEndingNode->setVisible(replay);
    char text[96];
    std::snprintf(text, sizeof text, "【市场的等级: %u】", rank);
    mpRankLabel->setString(text);
    // The target is looked up only below the final rank. Sales of 500 against a target of 900 read
    // "500G / 900G".
    if (!final)
    {
        const std::string sales = formatWithCommas(rules->getShop()->getTotalSales());
        const std::string target = formatWithCommas(CDatabase::getGameParameterDatabase()->getTargetMoney(rank));
        mpMoneyLabel->setString(sales + "G / " + target + "G");
    }
    else
    {
        // The mark needs both an open replay and the flag that onEndingButtonPushed() clears.
        mpEndingNew->setVisible(replay && rules->getConfig()->isNew(homemarks::kNewChef));
    }
    setupMissions();
}

// Lists, for each open chef, the first uncleared mission of each type in the database's order. If
// a chef has missions 1, 2 and 5 of one type and 3 of another, and 1 is cleared, the list takes 2
// and 3; mission 5 waits until 2 is cleared and the list is built again.
void CAdviserWindowLayer::setupMissions()
{
    missions_.clear();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const std::uint32_t chefs = rules->getOpenShopCount();
    // Chef IDs start at 1 and the open shops are taken to be the first ones, so a count of 3
    // covers chefs 1, 2 and 3.
    for (std::uint32_t chef = 1; chef <= chefs; ++chef)
    {
        // A new set for each chef, so a type taken by one chef is still free for the next.
        std::set<std::uint32_t> taken;
        for (const CMissionData& mission : CDatabase::getMissionDatabase()->getDataWithCharacterID(chef))
        {
            // A cleared mission is skipped without marking its type as taken; otherwise it would
            // block the chef's next mission of that type.
            if (taken.count(mission.type) != 0 || rules->getMission()->isCleared(mission.id))
            {
                continue;
            }
            missions_.push_back(mission);
            taken.insert(mission.type);
        }
    }
    // Achieved first, then by ID: a total order, so the sort is well defined.
    std::stable_sort(missions_.begin(), missions_.end(), [rules](const CMissionData& a, const CMissionData& b) {
        // With 2 and 4 open and 7 achieved, the order becomes 7, 2, 4.
        const bool achievedA = rules->isMissionAchieved(a.id);
        const bool achievedB = rules->isMissionAchieved(b.id);
        if (achievedA != achievedB)
        {
            return achievedA;
        }
        return a.id < b.id;
    });
    // Empty means that the open chefs have no uncleared mission left.
    mpMissionCompleteNode->setVisible(missions_.empty());
    if (tableView_ != nullptr)
    {
        // Comes last, since the table takes its row count and contents from missions_.
        tableView_->reloadData();
    }
}

CAdviserWindow* CAdviserWindowLayer::ownerWindow() const
{
    // Null when the owner is not a CAdviserWindow. The ending button then does nothing more, and a
    // row given a null window ignores its bonus button.
    return dynamic_cast<CAdviserWindow*>(getOwner());
}

void CAdviserWindowLayer::onEndingButtonPushed(e2d::Ref*, e2d::extension::Control::EventType)
{
    if (!isShown())
    {
        return;
    }
    // Hidden at the push, whatever the player answers; the window clears the saved flag, so the
    // next setup() keeps the mark hidden.
    mpEndingNew->setVisible(false);
    if (CAdviserWindow* window = ownerWindow())
    {
        window->onEndingButtonPushed();
    }
}

e2d::Size CAdviserWindowLayer::cellSizeForTable(e2d::extension::TableView*)
{
    return e2d::Size(mpWindowLayer->getContentSize().width, kCellHeight);
}

e2d::extension::TableViewCell* CAdviserWindowLayer::tableCellAtIndex(e2d::extension::TableView* table,
                                                                     std::int64_t index)
{
    auto* cell = dynamic_cast<CAdviserMissionCell*>(table->dequeueCell());
    if (cell == nullptr)
    {
        cell = CAdviserMissionCell::create();
    }
    if (cell != nullptr)
    {
        // Set on reused cells as well as new ones, because collectBonus() needs the window.
        cell->setWindow(ownerWindow());
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        if (index >= 0 && static_cast<std::size_t>(index) < missions_.size())
        {
            cell->setup(missions_[static_cast<std::size_t>(index)]);
        }
    }
    return cell;
}

std::int64_t CAdviserWindowLayer::numberOfCellsInTableView(e2d::extension::TableView*)
{
    return static_cast<std::int64_t>(missions_.size());
}

// ---- CAdviserWindow ----

CAdviserWindow* CAdviserWindow::create()
{
    auto* made = new (std::nothrow) CAdviserWindow();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CAdviserWindow::init()
{
    if (!CWindowBase::init())
    {
        return false;
    }
    layer_ = setupWindowLayer<CAdviserWindowLayer>("CAdviserWindow");
    return layer_ != nullptr;
}

void CAdviserWindow::setup()
{
    layer_->setup();
}

void CAdviserWindow::show()
{
    layer_->show();
}

void CAdviserWindow::close()
{
    // Covers both the tap outside and direct calls: while the layer is not shown there is no click
    // and no dismissal.
    if (!layer_->isShown())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click);
    layer_->dismiss();
}

void CAdviserWindow::onTapOutside()
{
    close();
}

void CAdviserWindow::collectMissionBonus(const CMissionData& mission, const e2d::Vec2& from)
{
    // Stops the whole payout before anything is saved, so a push while the window is not shown
    // grants no egg and leaves the mission uncleared.
    if (!layer_->isShown())
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Pick);
    CInstantMessageWindow::show("任务达成！", 0.0f, 2.0f);
    CSavedataUtility::getSavedataUser()->addEgg(1);
    // From here on the row's next setup() shows the mission as cleared and setupMissions() leaves
    // it out, which keeps the egg from being offered again.
    CSavedataUtility::getSavedataMission()->setCleared(mission.id, true);
    // The egg is already in the saved data; without a scene or cockpit just the flying icon is
    // left out.
    if (ownerScene_ != nullptr && ownerScene_->getCockpit() != nullptr)
    {
        ownerScene_->getCockpit()->popEggIcon(1, from);
    }
    // Run after the egg and the flag are stored, so whatever the check reads from the saved data
    // includes them.
    checkAchievements(kAdviserAchievementMission);
}

void CAdviserWindow::onEndingButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click);
    if (CMessageWindow* window = CMessageWindow::createInRunningScene())
    {
        window->setup("确认", "再看一遍Ｅｎｄｉｎｇ吗？", "取消", nullptr);
        // The window may be gone by the answer: the replay needs nothing of it.
        window->addButton("看", [] { replayEnding(); });
        window->show(true);
    }
    // Outside the block above: the mark counts as seen even if the player cancels or the message
    // window could not be made.
    CSavedataUtility::getSavedataConfig()->setNew(homemarks::kNewChef, false);
}

void CAdviserWindow::replayEnding()
{
    const std::vector<CStoryData> stories = CDatabase::getStoryDatabase()->getDataWithRank(homemarks::kFinalRank);
    // front() on an empty vector is undefined, so this test must stay ahead of it.
    if (stories.empty())
    {
        e2d::log("CAdviserWindow: no story of rank %u to replay", homemarks::kFinalRank);
        return;
    }
    CBaseScene* running = CBaseScene::getRunningBaseScene();
    // The story scene is made only when a running scene exists to change from; null covers both
    // that case and a failed creation.
    CStoryScene* story = running != nullptr ? CStoryScene::create() : nullptr;
    if (story == nullptr)
    {
        return;
    }
    story->setup(stories.front(), 0, nullptr);
    // The music fades over the same second as the change of scene.
    CArborSound::getInstance()->fadeOutBgm(nullptr, 1.0f);
    running->changeSceneWithFade(story, e2d::Color3B(0, 0, 0), 1.0f);
}
