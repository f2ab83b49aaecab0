/*
 * Runs a shop's selling. update() times the visitors, serveVisitor() has a sale made,
 * collectSales() turns uncollected sales into money and effects, and the fever checks change the
 * pace. Slot state lives in the shop's saved data: methods take a copy of a slot's record, change
 * it, write it back with setFoodSet and leave the drawing to the layer. setup() has to follow
 * create() before the scene is entered, because getShop() reads the chef it stores. The cook menus
 * and talks stop the loop, and their callbacks start it again.
 */
#include "scenes/shop/CShopScene.h"

#include "app/Analytics.h"
#include "app/PlatformBridge.h"
#include "cockpit/CCockpit.h"
#include "cockpit/CCockpitWindowParts.h"
#include "cockpit/food/CCookMenu.h"
#include "common/achievement/AchievementChecker.h"
#include "common/sound/CArborSound.h"
#include "common/window/CInstantMessageWindow.h"
#include "common/window/CMessageWindow.h"
#include "common/window/CWindowBase.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseShopTalk.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUtility.h"
#include "scene/ActionInstants.h"
#include "scenes/home/HomeWindowParts.h"
#include "scenes/shop/CDishOpenWindow.h"
#include "scenes/shop/CFeverWindow.h"
#include "scenes/shop/CShopLayer.h"
#include "scenes/event/CTalkScene.h"
#include "scenes/shop/CShopMissionWindow.h"
#include "scenes/shop/CTalkListWindow.h"
#include "scenes/shop/order/COrderListWindow.h"
#include "scenes/shop/order/COrderWindow.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {
constexpr float kFeverVisitorSeconds = 0.4f;
constexpr float kSoldOutSeconds = 3.0f;
constexpr float kPlaceStepSeconds = 0.05f;
// Compared with >=, so 1999 points leave the shop as it is and 2000 start the fever.
constexpr std::uint32_t kFeverStartPoints = 2000;
// The tag of the development cook menu in the cockpit's window node.
constexpr int kDevelopMenuTag = 100;

// Shop talk kinds.
constexpr std::uint32_t kTalkEnter = 1;
constexpr std::uint32_t kTalkSale = 2;
constexpr std::uint32_t kTalkSoldOut = 3;
// The sold-out value: nothing of the shop can be made (0), or a dish could still be made and the
// plates only want setting (1).
constexpr std::uint32_t kSoldOutNothingToMake = 0;
constexpr std::uint32_t kSoldOutPlatesToSet = 1;
constexpr std::uint32_t kTalkFever = 4;
constexpr std::uint32_t kTalkShelf = 5;

// Achievement condition types checked after money is collected.
constexpr std::uint32_t kAchievementChecksAfterSale[] = {16, 17, 15};
// After a talk (talk events, talks completed) and after a friendship level-up.
constexpr std::uint32_t kAchievementChecksAfterTalk[] = {20, 21};
constexpr std::uint32_t kAchievementFriendship = 22;

constexpr float kTalkFadeSeconds = 1.0f;
constexpr std::uint32_t kTopFriendship = 10;
constexpr ShopCategory kFirstShop = 1;
// The config new mark of a chef at the top friendship level (the adviser clears it).
constexpr std::uint32_t kConfigNewTopChef = 3;

constexpr std::uint32_t kTutorialShopHint = 34;
constexpr std::uint32_t kTutorialAutoSet = 33;
constexpr std::uint32_t kTutorialFever = 32;
constexpr std::uint32_t kShopTutorials[] = {2, 10, 13};

CSavedataUtility* rules()
{
    return CSavedataUtility::getInstance();
}

CSavedataShop* shopSave()
{
    return CSavedataUtility::getSavedataShop();
}

// Slots come from the layer's buttons and the menus' callbacks; one past the table is a bug
// upstream, logged and ignored rather than drawn on another slot.
bool isSlot(unsigned slot, const char* operation)
{
    if (slot < CShopLayer::kSlotCount)
    {
        return true;
    }
    e2d::log("CShopScene: %s: no slot %u", operation, slot);
    return false;
}

// Rank for the auto set, where the lower number is placed earlier: new 0, revival 1, and 2 for
// whatever other state the save holds.
int stateRank(std::uint32_t saleState)
{
    switch (saleState)
    {
    case CSavedataFood::Unit::kSaleStateNew:
        return 0;
    case CSavedataFood::Unit::kSaleStateRevival:
        return 1;
    default:
        return 2;
    }
}
} // namespace

CShopScene* CShopScene::create()
{
    auto* scene = new (std::nothrow) CShopScene();
    if (scene != nullptr && scene->init())
    {
        scene->autorelease();
        return scene;
    }
    // The scene has not been autoreleased at this point, so nothing else owns it and it is deleted
    // directly. A failed init() lands here, and so does a failed allocation, for which deleting
    // null does nothing.
    delete scene;
    return nullptr;
}

bool CShopScene::init()
{
    if (!CBaseScene::init())
    {
        return false;
    }
    setCockpitEnabled(true);
    setTimeUpdateEnabled(true);
    setBannerEnabled(true);
    setFrameEnabled(true);

    layer_ = CShopLayer::createFromLyt("CShopLayer");
    if (layer_ == nullptr)
    {
        e2d::log("CShopScene: the layout \"CShopLayer\" cannot be loaded");
        return false;
    }
    // The layer gets plain pointers back to this scene. It is a child of the scene, which is also
    // what keeps layer_ valid for as long as the scene lives.
    layer_->setScene(this);
    layer_->setOwner(this);
    addChild(layer_);

    e2d::EventDispatcher* dispatcher = e2d::Director::getInstance()->getEventDispatcher();
    if (e2d::EventListenerTouchOneByOne* touches = e2d::EventListenerTouchOneByOne::create())
    {
        // The listener belongs to the scene itself, so in scene graph order the nodes drawn above
        // it are offered a touch first. A touch that reaches it closes the dish's panel, and
        // returning true claims it, so that with swallowing on it goes no further.
        touches->setSwallowTouches(true);
        touches->onTouchBegan = [this](e2d::Touch*, e2d::Event*) {
            layer_->dismissDishWindow();
            return true;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    }
    soldOutTimer_.duration = kSoldOutSeconds;
    return true;
}

void CShopScene::setup(ShopCategory shop)
{
    chef_ = CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(shop);
    // An unknown category is logged but not refused: the layer is still set up, with a chef whose
    // ID is 0, and getShop() then returns whatever category that record carries.
    if (chef_.id == 0)
    {
        e2d::log("CShopScene: no chef keeps shop %u", shop);
    }
    layer_->setup(chef_);
}

void CShopScene::onEnter()
{
    CBaseScene::onEnter();
    if (isReturnedFromPushedScene())
    {
        return;
    }
    layer_->getFeverGauge().updateParameters(getShop());
    layer_->swingBoard();
    trackScreenView("店铺画面");
}

void CShopScene::onEnterTransitionDidFinish()
{
    // Read before the base call, so that nothing the base does to the flag can change which branch
    // is taken below.
    const bool returned = isReturnedFromPushedScene();
    CBaseScene::onEnterTransitionDidFinish();
    if (returned)
    {
        // Back from a pushed scene there is no greeting and no collection. If the development menu
        // is still open in the cockpit's window node, it gets to continue its own tutorial;
        // otherwise friendship points gained meanwhile, such as those of a talk, may raise the
        // level. The selling is not restarted here: onTalkFinished and the menus' close callbacks
        // do that.
        runAction(e2d::CallFunc::create([this] {
            CCockpit* cockpit = getCockpit();
            auto* menu = cockpit != nullptr
                             ? dynamic_cast<CCookMenu*>(cockpit->getWindowNode()->getChildByTag(kDevelopMenuTag))
                             : nullptr;
            if (menu != nullptr)
            {
                menu->checkTutorial();
            }
            else
            {
                checkFriendshipUp();
            }
        }));
        return;
    }
    restartVisitorTimer();
    runAction(e2d::CallFunc::create([this] {
        // A tutorial takes the whole entry: collection, greeting and level-up are skipped when one
        // is shown. Without one, sales are paid out before the fever check and the greeting.
        if (checkTutorial())
        {
            return;
        }
        collectSales();
        checkFeverStart();
        showGreetingMessage();
        checkFriendshipUp();
        if (rules()->isTutorialCompleted())
        {
            // At most one of the two hints appears per entry. The auto set's hint is tried only
            // when the shop hint was not shown and the auto set is unlocked.
            if (!rules()->showTutorialIfNeeded(kTutorialShopHint) && rules()->isAutoSetUnlocked())
            {
                rules()->showTutorialIfNeeded(kTutorialAutoSet);
            }
        }
    }));
}

NodesUnderWindows CShopScene::getNodesWindowsWouldHide()
{
    if (layer_ == nullptr)
    {
        return {};
    }
    return {layer_->getNodesRoundAPanel(), {}, layer_->getTableCounts()};
}

e2d::extension::ControlButton* CShopScene::closeControl() const
{
    // A negative selected slot means that no dish's panel is open. onBackKey tests the same
    // condition the other way round, so the two have to change together.
    return layer_ != nullptr && layer_->getSelectedSlot() < 0 ? layer_->getBackButton() : nullptr;
}

void CShopScene::onBackKey()
{
    if (layer_ != nullptr && layer_->getSelectedSlot() >= 0)
    {
        layer_->dismissDishWindow();
        return;
    }
    CBaseScene::onBackKey();
}

void CShopScene::onExit()
{
    CBaseScene::onExit();
}

void CShopScene::stopSelling()
{
    unscheduleUpdate();
    selling_ = false;
}

void CShopScene::restartVisitorTimer()
{
    // Stopping first means the update is never scheduled twice, and it also leaves the shop idle
    // when the tutorial is not yet completed, since the return below comes before scheduleUpdate.
    stopSelling();
    if (!rules()->isTutorialCompleted())
    {
        return;
    }
    visitorTimer_.elapsed = 0.0f;
    visitorTimer_.repeat = false;
    visitorTimer_.count = 0;
    // The interval is chosen once, here, and not looked at again while the loop runs. Whatever
    // starts or ends a fever must therefore call this method afterwards, or visitors keep coming
    // at the old pace.
    visitorTimer_.duration =
        shopSave()->isFever(getShop()) ? kFeverVisitorSeconds : rules()->getVisitorInterval().first;
    scheduleUpdate();
    selling_ = true;
}

void CShopScene::update(float dt)
{
    visitorTimer_.update(dt);
    // The test on the duration avoids a division by zero and means that an interval of 0 brings no
    // visitors. Setting elapsed back to 0 drops any overshoot: with 0.4 s between visitors, a
    // frame of 1 s still brings one visitor, not two.
    if (visitorTimer_.duration > 0.0f && visitorTimer_.elapsed / visitorTimer_.duration >= 1.0f)
    {
        visitorTimer_.elapsed = 0.0f;
        serveVisitor();
        checkFeverStart();
    }
    soldOutTimer_.update(dt);
    // This timer moves only while the selling loop runs, and serveVisitor sets it back at a sale.
    // The sold-out line thus needs 3 s of selling time without a sale, and repeats every 3 s while
    // the shop stays sold out.
    if (soldOutTimer_.duration > 0.0f && soldOutTimer_.elapsed / soldOutTimer_.duration >= 1.0f)
    {
        soldOutTimer_.elapsed = 0.0f;
        if (shopSave()->getUnit(getShop()).isSoldOut())
        {
            showSoldOutMessage();
        }
    }
}

void CShopScene::serveVisitor()
{
    const ShopCategory shop = getShop();
    // Taken before the visitor is served, so that the sale is counted under the state the shop was
    // in when the visitor came.
    const bool fever = shopSave()->isFever(shop);
    // Any result but 2 ends the visit here: nothing is collected or said, and the sold-out timer
    // keeps its elapsed time.
    if (rules()->serveVisitors(shop, 1, fever, nullptr) != 2)
    {
        return;
    }
    collectSales();
    showSaleMessage();
    soldOutTimer_.elapsed = 0.0f;
    if (fever)
    {
        // The count goes up before the limit is checked, so the sale that reaches the limit is
        // also the one that ends the fever. showSaleMessage has already run by then and still
        // picks the fever line for it.
        shopSave()->addFeverSaleCount(shop, 1);
        checkFeverEnd();
    }
    else
    {
        checkFeverStart();
    }
    layer_->getFeverGauge().updateParameters(shop);
    rules()->updateRestingFoods(shop, 1);
}

std::uint32_t CShopScene::collectSlot(unsigned slot)
{
    const ShopCategory shop = getShop();
    CSavedataShop::Unit::FoodSet set = shopSave()->getFoodSet(shop, slot);
    if (!set.opened || set.foodId == 0)
    {
        return 0;
    }
    // Kept in a variable because the record's own count is set to 0 before the chef point effect
    // needs the number. That reset is saved even when no money comes back, so the same sales are
    // not offered for payment again.
    const std::uint32_t pending = set.uncollected;
    const std::uint32_t money = rules()->collectSlotSales(shop, slot, pending);
    set.uncollected = 0;
    shopSave()->setFoodSet(shop, slot, set);
    if (money == 0)
    {
        return 0;
    }
    layer_->updateDish(slot);
    CDish& dish = layer_->getDish(slot);
    dish.pop();
    if (CCockpit* cockpit = getCockpit(); cockpit != nullptr && dish.getRoot() != nullptr)
    {
        e2d::Node* root = dish.getRoot();
        // The coin layer is not in the dish's coordinate space, so the dish's anchor point is
        // handed over as a world position. Without a cockpit or a dish root the icon is left out,
        // but the money is still returned.
        cockpit->popMoneyIcon(money, root->convertToWorldSpace(root->getAnchorPointInPoints()), layer_->getCoinLayer());
    }
    dish.showCPEffect(pending);
    return money;
}

void CShopScene::finishCollecting(std::uint32_t money)
{
    if (money == 0)
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Register, 1.0f);
    for (const std::uint32_t type : kAchievementChecksAfterSale)
    {
        checkAchievements(type);
    }
}

void CShopScene::collectSales()
{
    // The slots are summed first so that finishCollecting runs once: with three slots paying out,
    // the register sounds once and the achievements are checked once. A sum of 0 gives neither.
    std::uint32_t sum = 0;
    for (unsigned slot = 0; slot < CShopLayer::kSlotCount; ++slot)
    {
        sum += collectSlot(slot);
    }
    finishCollecting(sum);
    layer_->getFeverGauge().updateParameters(getShop());
}

void CShopScene::checkFeverStart()
{
    const ShopCategory shop = getShop();
    if (shopSave()->isFever(shop))
    {
        return;
    }
    if (shopSave()->getFeverPoint(shop) >= kFeverStartPoints)
    {
        startFever();
    }
}

void CShopScene::startFever()
{
    const ShopCategory shop = getShop();
    // The saved fever state has to be set before restartVisitorTimer is called, as that method
    // asks isFever to choose between 0.4 s and the normal interval.
    rules()->startFever(shop);
    const auto announce = [this, shop] {
        CInstantMessageWindow::show("狂热状态开始！", 0.0f, 2.0f);
        restartVisitorTimer();
        layer_->getFeverGauge().updateParameters(shop);
    };
    // When the fever tutorial is shown, the selling stops and the announcement waits in the
    // callback, which restarts the loop. Otherwise the same three steps run at once below; keep
    // both copies alike.
    if (rules()->showTutorialIfNeeded(kTutorialFever, announce))
    {
        stopSelling();
        return;
    }
    restartVisitorTimer();
    CInstantMessageWindow::show("狂热状态开始！", 0.0f, 2.0f);
    layer_->getFeverGauge().updateParameters(shop);
}

void CShopScene::checkFeverEnd()
{
    const ShopCategory shop = getShop();
    if (!shopSave()->isFever(shop))
    {
        return;
    }
    // Reaching the limit exactly is enough. The timer is restarted after endFever so that it picks
    // up the normal interval.
    if (shopSave()->getFeverSaleCount(shop) >= rules()->getFeverSaleLimit())
    {
        rules()->endFever(shop);
        restartVisitorTimer();
    }
}

void CShopScene::addWindow(e2d::Node* window)
{
    if (window == nullptr)
    {
        return;
    }
    if (CCockpit* cockpit = getCockpit())
    {
        // Windows go into the cockpit's window node when there is a cockpit, and onto the scene
        // itself otherwise. The search for the development menu in onEnterTransitionDidFinish
        // looks only in the cockpit's node.
        cockpit->getWindowNode()->addChild(window);
    }
    else
    {
        addChild(window);
    }
}

void CShopScene::onFeverButtonPushed()
{
    const ShopCategory shop = getShop();
    if (shopSave()->isFever(shop))
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CFeverWindow* window = CFeverWindow::create();
    if (window == nullptr)
    {
        return;
    }
    window->setup(shop, true);
    addWindow(window);
    // The window may have changed the fever points, so the gauge is refreshed and the threshold
    // tested as soon as it reports back, without waiting for the next visitor.
    window->setCallback([this, shop] {
        layer_->getFeverGauge().updateParameters(shop);
        checkFeverStart();
    });
    window->show();
}

void CShopScene::onFoodChangeButtonPushed(unsigned slot)
{
    if (!isSlot(slot, "onFoodChangeButtonPushed"))
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CCookMenu* menu = CCookMenu::create();
    if (menu == nullptr)
    {
        return;
    }
    menu->setup(CCookMenu::Kind::Sell, getShop());
    menu->setOwnerScene(this);
    menu->setSelectCallback([this, slot](const CFoodData& food) {
        // placeFood pays out and clears the old dish itself, so no removeFood is needed before it.
        // The slot is redrawn after the save has changed, and the delay is 0 because a single dish
        // is placed.
        placeFood(slot, food, 0.0f);
        layer_->updateDish(slot);
        layer_->dismissDishWindow();
    });
    menu->setCloseCallback([this] {
        if (!checkTutorial())
        {
            restartVisitorTimer();
        }
    });
    addWindow(menu);
    menu->show();
    // No visitor is served while the menu is open. Its close callback resumes the selling unless a
    // tutorial comes up at that moment.
    stopSelling();
    hideTutorialArrow();
}

void CShopScene::onRemoveButtonPushed(unsigned slot)
{
    if (!isSlot(slot, "onRemoveButtonPushed"))
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    removeFood(slot);
    layer_->updateDish(slot);
    layer_->dismissDishWindow();
}

void CShopScene::removeFood(unsigned slot)
{
    if (!isSlot(slot, "removeFood"))
    {
        return;
    }
    const ShopCategory shop = getShop();
    if (shopSave()->getFoodSet(shop, slot).foodId == 0)
    {
        return;
    }
    // Sales not yet paid out belong to the player, whatever replaces the dish.
    finishCollecting(collectSlot(slot));
    // Read again after the collection, because collectSlot has saved its own copy of this record.
    // The collection must also come before foodId is cleared: collectSlot returns 0 at once for a
    // slot without a dish. The opened flag is left as it was.
    CSavedataShop::Unit::FoodSet set = shopSave()->getFoodSet(shop, slot);
    set.foodId = 0;
    set.visitCount = 0;
    set.uncollected = 0;
    shopSave()->setFoodSet(shop, slot, set);
}

void CShopScene::placeFood(unsigned slot, const CFoodData& food, float delay)
{
    if (!isSlot(slot, "placeFood"))
    {
        return;
    }
    removeFood(slot);
    const ShopCategory shop = getShop();
    // Read after removeFood, so the record is already emptied and paid out. Placing the dish that
    // is already there goes the same way, and its visit count starts afresh from the sale
    // interval.
    CSavedataShop::Unit::FoodSet set = shopSave()->getFoodSet(shop, slot);
    set.foodId = food.id;
    set.visitCount = food.getSaleInterval();
    shopSave()->setFoodSet(shop, slot, set);
    // The dish's new mark asks the player to notice it; on sale, it has been.
    CSavedataUtility::getSavedataFood()->setNew(food.id, false);
    layer_->getDish(slot).place(delay);
}

void CShopScene::onDishUnlockButtonPushed(unsigned slot)
{
    if (!isSlot(slot, "onDishUnlockButtonPushed"))
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CDishOpenWindow* window = CDishOpenWindow::create();
    if (window == nullptr)
    {
        return;
    }
    window->setup(chef_, slot);
    window->setCallback([this, slot] { unlockSlot(slot); });
    addWindow(window);
    window->show();
}

void CShopScene::unlockSlot(unsigned slot)
{
    if (!isSlot(slot, "unlockSlot"))
    {
        return;
    }
    CArborSound::playSe(CArborSound::Se::Heart, 1.0f);
    const ShopCategory shop = getShop();
    const std::uint32_t cost = CDatabase::getGameParameterDatabase()->getDishOpenCP(shop, slot);
    CSavedataShop::Unit::FoodSet set = shopSave()->getFoodSet(shop, slot);
    set.opened = true;
    shopSave()->setFoodSet(shop, slot, set);
    shopSave()->subCP(shop, cost);
    // The shelf line is chosen by the number of open slots in the save, so it has to come after
    // setFoodSet to count the slot just opened.
    showShelfMessage();
    updateAllDishes();
}

void CShopScene::updateAllDishes()
{
    for (unsigned slot = 0; slot < CShopLayer::kSlotCount; ++slot)
    {
        layer_->updateDish(slot);
    }
}

bool CShopScene::autoSetBefore(const AutoSetCandidate& a, const AutoSetCandidate& b)
{
    // The sale state counts only when the higher price is at most three times the lower. With
    // prices 100 and 300 a new dish goes before an ordinary one whatever the cookable counts; with
    // 100 and 301 the state is ignored and the larger cookable count decides, then the higher
    // price, then the lower ID.
    const std::uint32_t low = a.price < b.price ? a.price : b.price;
    const std::uint32_t high = a.price < b.price ? b.price : a.price;
    // In 64 bits: three times a large price must not wrap.
    if (static_cast<std::uint64_t>(high) <= 3ULL * low)
    {
        const int rankA = stateRank(a.saleState);
        const int rankB = stateRank(b.saleState);
        if (rankA != rankB)
        {
            return rankA < rankB;
        }
    }
    if (a.cookable != b.cookable)
    {
        return a.cookable > b.cookable;
    }
    if (a.price != b.price)
    {
        return a.price > b.price;
    }
    return a.foodId < b.foodId;
}

void CShopScene::sortAutoSetCandidates(std::vector<AutoSetCandidate>& candidates)
{
    // With equal cookable counts, a new dish at 100 goes before a revived one at 200, that one
    // before an ordinary one at 400, yet the 400 goes before the 100, as 400 is over 300. Such a
    // circle has no right order, and std::sort would have undefined behaviour on it. Here each
    // item only moves left past neighbours it beats, and j > 0 keeps it inside the list, so the
    // result may depend on the input order.
    for (std::size_t i = 1; i < candidates.size(); ++i)
    {
        AutoSetCandidate moving = candidates[i];
        std::size_t j = i;
        while (j > 0 && autoSetBefore(moving, candidates[j - 1]))
        {
            candidates[j] = candidates[j - 1];
            --j;
        }
        candidates[j] = moving;
    }
}

void CShopScene::onAutoSetButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    const ShopCategory shop = getShop();
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    std::vector<AutoSetCandidate> candidates;
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(shop))
    {
        // Counted while the present dishes are still on their slots. Dishes with a count of 0 are
        // not considered at all.
        const std::uint32_t cookable = CSavedataUtility::getCookableCount(food.id);
        if (cookable > 0)
        {
            candidates.push_back({food.id, food.price, cookable, foods->getSaleState(food.id)});
        }
    }
    sortAutoSetCandidates(candidates);
    // The slots are emptied, with their sales paid out, even when there are no candidates. Auto
    // set with nothing cookable therefore leaves an empty table and the message at the end.
    for (unsigned slot = 0; slot < CShopLayer::kSlotCount; ++slot)
    {
        removeFood(slot);
    }
    bool placed = false;
    unsigned slot = 0;
    for (const AutoSetCandidate& candidate : candidates)
    {
        // Slots are filled from 0 upwards and the first closed one ends the placing, so this
        // relies on the opened slots lying together at the start.
        if (slot >= CShopLayer::kSlotCount || !shopSave()->getFoodSet(shop, slot).opened)
        {
            break;
        }
        // Asked again because the stored count dates from before the table was cleared and earlier
        // candidates were placed. A dish now at 0 is passed over without using up the slot.
        if (CSavedataUtility::getCookableCount(candidate.foodId) == 0)
        {
            continue;
        }
        // Each further slot starts 0.05 s later, so the plates land one after another: slot 0 at
        // once, slot 3 after 0.15 s.
        placeFood(slot, CDatabase::getFoodDatabase()->getDataWithID(candidate.foodId),
                  static_cast<float>(slot) * kPlaceStepSeconds);
        placed = true;
        ++slot;
    }
    updateAllDishes();
    if (!placed)
    {
        CInstantMessageWindow::show("没有能够排列的菜单！", 0.0f, 2.0f);
    }
}

void CShopScene::onTalkButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CTalkListWindow* window = CTalkListWindow::create();
    if (window == nullptr)
    {
        return;
    }
    window->setup(CTalkListWindow::Kind::Shop, getShop());
    window->setSelectCallback([this](const CTalkData& talk) {
        CTalkScene* talkScene = CTalkScene::create();
        if (talkScene == nullptr)
        {
            return;
        }
        // Stopped only once the talk scene exists, so a failed creation leaves the selling
        // running. The talk is captured by value below, as the callback runs long after the list's
        // reference was passed in.
        stopSelling();
        talkScene->setup(talk, [this, talk] { onTalkFinished(talk); });
        pushSceneWithFade(talkScene, e2d::Color3B(0, 0, 0), kTalkFadeSeconds);
    });
    window->setCloseCallback([this] { layer_->setupNew(); });
    addWindow(window);
    window->show();
}

void CShopScene::onTalkFinished(const CTalkData& talk)
{
    // Only the points are added here. The level itself rises in checkFriendshipUp, which runs when
    // this scene returns from the pushed talk.
    shopSave()->addFriendshipPoint(talk.shopCategory, talk.friendshipUp);
    CSavedataUtility::getSavedataTalk()->setPlayed(talk.id, true);
    restartVisitorTimer();
    layer_->setupNew();
    for (const std::uint32_t type : kAchievementChecksAfterTalk)
    {
        checkAchievements(type);
    }
}

void CShopScene::checkFriendshipUp()
{
    const ShopCategory shop = getShop();
    const std::uint32_t level = shopSave()->getFriendship(shop);
    if (level >= kTopFriendship)
    {
        return;
    }
    const std::uint32_t threshold = CDatabase::getGameParameterDatabase()->getFriendshipThreshold(level);
    if (threshold == 0)
    {
        // Only a save out of step with the table holds such a level; it must not rise for nothing.
        e2d::log("CShopScene: shop %u has friendship level %u, which has no threshold", shop, level);
        return;
    }
    if (shopSave()->getFriendshipPoint(shop) < threshold)
    {
        return;
    }
    shopSave()->addFriendship(shop, 1);
    // One call raises the level by one at most, and the next level starts from 0 points. With a
    // threshold of 50, for example, a chef holding 70 points loses the extra 20.
    shopSave()->setFriendshipPoint(shop, 0);
    const std::uint32_t reached = level + 1;

    std::vector<std::string> pages;
    char text[256];
    // Output is cut to the 256 bytes of the buffer. Each finished page is copied into the list as
    // a string, which is why the buffer can be reused for the next one.
    std::snprintf(text, sizeof text, "%s的\n亲密度上升了！\n[♡%u → ♡%u]", chef_.name.c_str(), level, reached);
    pages.emplace_back(text);
    for (const CBasicStuffData& stuff : CDatabase::getBasicStuffDatabase()->getDataWithShopCategory(shop))
    {
        // Matches only the level just reached, and stops at the first match, so the message has
        // one page or two.
        if (stuff.condition == reached)
        {
            std::snprintf(text, sizeof text, "新的基础料理\n『%s』\n能够使用了！", stuff.name.c_str());
            pages.emplace_back(text);
            break;
        }
    }
    if (CMessageWindow* window = CMessageWindow::createInRunningScene())
    {
        window->setupPages("亲密度上升", pages, "OK", [this] { layer_->showHeartEffect(); });
        window->setTitleColor(e2d::Color3B(255, 160, 160));
        // The pale pink reads only on a dark banner: the orange one is tinted a deep red-brown.
        window->setTitleBannerColor(e2d::Color3B(120, 70, 90));
        window->show(true);
    }
    // Reached even if the message window could not be created, so the mark and the achievement
    // check do not depend on it. The first shop sets no mark: shop 2 rising from 9 to 10 does,
    // shop 1 does not.
    if (shop != kFirstShop && reached == kTopFriendship)
    {
        CSavedataUtility::getSavedataConfig()->setNew(kConfigNewTopChef, true);
    }
    checkAchievements(kAchievementFriendship);
}

void CShopScene::onDevelopmentButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    CCookMenu* menu = CCookMenu::create();
    if (menu == nullptr)
    {
        return;
    }
    // The tag is how onEnterTransitionDidFinish finds this menu again after a pushed scene. The
    // dish change menu carries no such tag.
    menu->setTag(kDevelopMenuTag);
    addWindow(menu);
    menu->setOwnerScene(this);
    menu->setup(CCookMenu::Kind::Develop, getShop());
    menu->setCloseCallback([this] {
        if (!checkTutorial())
        {
            restartVisitorTimer();
        }
        layer_->setupNew();
    });
    menu->show();
    stopSelling();
    hideTutorialArrow();
}

void CShopScene::onMissionButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    const ShopCategory shop = getShop();
    shopSave()->setMissionNew(shop, false);
    CShopMissionWindow* window = CShopMissionWindow::create();
    if (window == nullptr)
    {
        return;
    }
    window->setup(shop);
    addWindow(window);
    window->show();
}

void CShopScene::onOrderButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    rules()->openOrders();
    COrderListWindow* list = COrderListWindow::create();
    if (list == nullptr)
    {
        return;
    }
    const ShopCategory shop = getShop();
    list->setup(COrderListWindow::Kind::Open, shop);
    // The list outlives every window it opens: they sit above it and close first.
    list->setCallback([this, list, shop](const COrderData& order) {
        // The mark is cleared before the window is created, so the order counts as seen even if
        // that fails.
        CSavedataUtility::getSavedataOrder()->setNew(order.id, false);
        COrderWindow* window = COrderWindow::create();
        if (window == nullptr)
        {
            return;
        }
        window->setup(order, COrderWindow::Kind::Request);
        window->setCallback([this, list, window, order, shop] {
            CCookMenu* menu = CCookMenu::create();
            if (menu == nullptr)
            {
                return;
            }
            menu->setup(CCookMenu::Kind::Give, 0);
            menu->setOwnerScene(this);
            menu->setSelectCallback([list, window, order, shop](const CFoodData& dish) {
                // The order's state changes first and the list is set up again afterwards, so that
                // it shows the new state. The outcome appears in the order window that opened the
                // menu, which therefore has to be still there when a dish is chosen.
                giveDish(order, dish.id, *window);
                list->setup(COrderListWindow::Kind::Open, shop);
            });
            // The list's top and close button would show, dead, above the menu's panel. The list
            // cannot name itself for every window: it frames its own order window, which it must
            // stay in sight round.
            menu->hideWhileOpen(list);
            addWindow(menu);
            menu->show();
        });
        addWindow(window);
        window->show();
    });
    addWindow(list);
    list->show();
}

void CShopScene::giveDish(const COrderData& order, std::uint32_t dishId, COrderWindow& window)
{
    // A right dish of 0 is an order without an answer: no dish is ever that one.
    if (order.answerFoodId != 0 && dishId == order.answerFoodId)
    {
        rules()->completeOrder(order.id);
        window.setup(order, COrderWindow::Kind::Correct);
        return;
    }
    rules()->startOrder(order.id);
    window.setup(order, COrderWindow::Kind::Wrong);
}

void CShopScene::changeToShop(std::uint32_t characterId)
{
    // The ID is looked up as a character's, and the shop category comes from that record.
    // getNextShopId and getPrevShopId thus have to return character IDs, despite their names.
    const CMainCharacterData next = CDatabase::getMainCharacterDatabase()->getDataWithID(characterId);
    CShopScene* scene = create();
    if (scene == nullptr)
    {
        return;
    }
    // The new scene gets its chef before the change, because its onEnter already asks for the
    // shop. If it could not be created, the player stays in the present shop.
    scene->setup(next.shopCategory);
    changeSceneImmediately(scene);
}

void CShopScene::onRightButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    changeToShop(rules()->getNextShopId(getShop()));
}

void CShopScene::onLeftButtonPushed()
{
    CArborSound::playSe(CArborSound::Se::Click, 1.0f);
    changeToShop(rules()->getPrevShopId(getShop()));
}

std::uint32_t CShopScene::friendshipLevel() const
{
    return shopSave()->getFriendship(getShop());
}

void CShopScene::showLine(std::uint32_t kind, std::uint32_t value, bool force)
{
    // What value means depends on the kind: the friendship level for greeting and sale, the number
    // of open slots for the shelf, 0 or 1 for sold out, and 0 for fever. The greeting and shelf
    // lines pass force as true, the others as false.
    layer_->showMessage(CDatabase::getShopTalkDatabase()->getRandomData(getShop(), kind, value), force);
}

void CShopScene::showGreetingMessage()
{
    showLine(kTalkEnter, friendshipLevel(), true);
}

void CShopScene::showSaleMessage()
{
    if (shopSave()->isFever(getShop()))
    {
        showLine(kTalkFever, 0, false);
    }
    else
    {
        showLine(kTalkSale, friendshipLevel(), false);
    }
}

void CShopScene::showSoldOutMessage()
{
    const std::vector<CFoodData> dishes = CDatabase::getFoodDatabase()->getDataWithShopCategory(getShop());
    // One cookable dish settles it, and the search stops there. The line then tells the player
    // either to set plates or that nothing can be made.
    const bool canMake = std::any_of(dishes.begin(), dishes.end(), [](const CFoodData& food) {
        return CSavedataUtility::getCookableCount(food.id) > 0;
    });
    showLine(kTalkSoldOut, canMake ? kSoldOutPlatesToSet : kSoldOutNothingToMake, false);
}

void CShopScene::showShelfMessage()
{
    showLine(kTalkShelf, shopSave()->getUnit(getShop()).getOpenSlotCount(), true);
}

bool CShopScene::checkTutorial()
{
    for (const std::uint32_t tutorial : kShopTutorials)
    {
        // The tutorials are tried in the array's order and the first one shown ends the loop, so
        // at most one appears per call. Its number is captured by value because the callback
        // outlives the loop.
        if (rules()->showTutorialIfNeeded(tutorial, [this, tutorial] { layer_->tutorialControl(tutorial); }))
        {
            return true;
        }
    }
    return false;
}

void CShopScene::onEnterBackground()
{
    CBaseScene::onEnterBackground();
    rules()->startAutoSale();
}

void CShopScene::onEnterForeground()
{
    CBaseScene::onEnterForeground();
    // The sales made in the background have to be worked out first; collectSales then pays them
    // out in the same step. In the other order they would wait for the next collection.
    rules()->processAutoSale();
    collectSales();
}
