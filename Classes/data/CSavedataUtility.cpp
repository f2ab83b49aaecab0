/*
 * Applies the game rules to the save objects, with the read-only tables of CDatabase as their
 * input. updateClock measures the time since its last reading and hands those seconds to stamina,
 * order waits and countdowns; on a new day it also resets the shops. Sales take two steps:
 * serveVisitors and sellDish use up ingredients and add dishes to a slot's uncollected count, and
 * collectSales later turns dishes into money and progress. startAutoSale and processAutoSale
 * bracket a stretch of offline selling, which runs through the same serveVisitors. Further rules
 * cover cooking, orders, talks, missions, unlocks, notifications and tutorials.
 */
#include "data/CSavedataUtility.h"

#include "app/Analytics.h"
#include "app/GameClock.h"
#include "app/PlatformBridge.h"
#include "common/CBaseScene.h"
#include "common/CommonDefines.h"
#include "common/achievement/AchievementChecker.h"
#include "common/tutorial/CTutorialText.h"
#include "common/window/CMessageWindow.h"
#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"
#include "library/Random.h"
#include "scenes/event/CEventScreen.h"

#include <algorithm>

#include <limits>
#include <utility>

namespace {

// Balloon upgrade kinds.
constexpr std::uint32_t kVisitorsBalloon = 1;
constexpr std::uint32_t kExplorationBalloon = 3;
constexpr std::uint32_t kRevivalBalloon = 4;
constexpr std::uint32_t kPopularityBalloon = 5;
constexpr std::uint32_t kManpukuBalloon = 6;

// A backward step of the clock this large or larger is a roll-back.
constexpr std::int64_t kRollbackSeconds = 600;
// Two days in seconds; updateClock counts it down with each forward reading.
constexpr std::uint32_t kRollbackCountdown = 172800;
constexpr std::uint32_t kStaminaSeconds = 60;
// How long one manpuku point lasts: the full 12 points last 12 x 150 = 1800 seconds.
constexpr std::uint32_t kManpukuPointSeconds = 150;
constexpr std::uint32_t kManpukuMax = 12;
constexpr std::uint32_t kOrderWaitSeconds = 3600;
constexpr std::uint32_t kMissionBonusEggs = 3;
// Upper limit for the number of dishes a daily shop mission asks for.
constexpr std::uint32_t kMissionTargetMax = 30;
// Offline sales after the sell-out time end when every shop is empty, or after this many rounds.
constexpr std::uint32_t kSellOutRoundLimit = 1000;
// An unbounded offline sale simulates at most this many seconds.
constexpr std::uint32_t kUnboundedSaleSeconds = 1800;
// The largest 32-bit signed value, so the event screen lies above its siblings in the scene.
constexpr int kTopZOrder = 2147483647;

// Achievement condition types the rules report.
constexpr std::uint32_t kAchievementCook = 2;
constexpr std::uint32_t kAchievementEat = 3;
constexpr std::uint32_t kAchievementFoodBook = 7;
constexpr std::uint32_t kAchievementStuffBook = 9;
constexpr std::uint32_t kAchievementBonus = 10;
constexpr std::uint32_t kAchievementVisitors = 14;
constexpr std::uint32_t kAchievementShopMission = 18;
constexpr std::uint32_t kAchievementFever = 19;
constexpr std::uint32_t kAchievementCookKinds = 23;

// Notification tags.
constexpr int kTagSoldOut = 1;
constexpr int kTagStaminaFull = 2;
constexpr int kTagFirstReminder = 4;
constexpr int kTagSecondReminder = 5;
constexpr std::uint32_t kReminderMaxRank = 11;

// Seconds per stamina point while the player is full: 60 / (1.2 + 0.1 x level), truncated.
// Computed exactly as 600 / (12 + level): single precision would give 49 instead of 50 at level 0
// and agrees with this at every other level of the table.
std::uint32_t fullHealInterval(std::uint32_t level)
{
    // The cap on the level keeps 12 + level from wrapping round to 0, which would divide by zero.
    // Level 3 gives 600 / 15 = 40 seconds.
    return 600 / (12 + std::min<std::uint32_t>(level, 1000000));
}

// Truncates a float to unsigned, clamping what the conversion could not represent.
std::uint32_t truncateToUnsigned(float value)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!(value > 0.0f))
    {
        return 0;
    }
    // The limit is 2 to the power of 32. Converting a float at or above it to a 32-bit unsigned
    // value is undefined behaviour.
    if (value >= 4294967296.0f)
    {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

// Callers pass shop ids as well as chef ids, so a shop and its chef must carry the same number.
std::uint32_t shopCategoryOfChef(std::uint32_t chefId)
{
    return CDatabase::getMainCharacterDatabase()->getDataWithID(chefId).getShopCategory();
}

// The ordinary (not rainbow) dishes of a shop category that the player has obtained, in table order.
std::vector<CFoodData> developedFoods(std::uint32_t category)
{
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    std::vector<CFoodData> developed;
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(category))
    {
        if (!food.isRainbow() && foods->isObtained(food.id))
        {
            developed.push_back(food);
        }
    }
    return developed;
}

} // namespace

// ---- Clock, daily reset and stamina ----

void CSavedataUtility::updateClock(bool recoverStaminaNow)
{
    // One reading serves the whole call, so the elapsed time and the stored update time belong
    // together.
    const std::uint32_t now = getCurrentTime();
    // A clock that cannot be read is no step back (nor, on the next good reading, a leap forward).
    if (now == 0)
    {
        return;
    }
    CSavedataTime* time = getTime();
    // Both values are widened to signed 64 bits before the subtraction. In unsigned arithmetic a
    // clock set back would look like a huge step forward.
    const std::int64_t elapsed = static_cast<std::int64_t>(now) - static_cast<std::int64_t>(time->getUpdateTime());
    if (elapsed < 0)
    {
        // A step back of 599 seconds only moves the update time, while one of 600 also starts the
        // countdown.
        if (elapsed <= -kRollbackSeconds)
        {
            trackCommonEvent("时间回朔");
            time->setRollbackTime(kRollbackCountdown);
        }
        // Taking over the earlier time lets counting resume at once; otherwise the elapsed time
        // would stay negative until the clock had caught up.
        time->setUpdateTime(now);
        return;
    }

    const std::uint32_t day = getDayIndex();
    const std::uint32_t startDay = time->getStartDay();
    // A failed day reading (0), a day before the first start or the last representable day would
    // wrap the play day around and stop the daily reset for good; such a reading changes no day.
    if (day != 0 && day >= startDay && day - startDay != std::numeric_limits<std::uint32_t>::max())
    {
        const std::uint32_t d = day - startDay;
        // The play day is the day number counted from 1, so the first day has d = 0 and stores 1.
        // A day that is not later than the stored one changes nothing, which limits the reset to
        // once a day.
        if (d + 1 > time->getPlayDay())
        {
            CSavedataLog* log = getLog();
            log->addLoginDays(1);
            // With a stored play day of 4, d = 4 is the very next day and continues the series. d
            // = 6 means days were missed, and the series starts again at 1.
            if (d == time->getPlayDay())
            {
                log->addSerialLoginDays(1);
            }
            else
            {
                log->setSerialLoginDays(1);
            }
            time->setPlayDay(d + 1);
            resetDaily();
        }
    }

    // Cut to 32 bits, as the methods below take unsigned seconds.
    const auto seconds = static_cast<std::uint32_t>(std::min<std::int64_t>(elapsed, 0xFFFFFFFFLL));
    // With false the update time still moves on below, so a later call will not count these
    // seconds towards stamina.
    if (recoverStaminaNow)
    {
        recoverStamina(seconds);
    }
    decreaseOrderWaits(seconds);
    time->subRollbackTime(seconds);
    time->subTwrivTime(seconds);
    time->setUpdateTime(now);
}

void CSavedataUtility::resetDaily()
{
    CSavedataShop* shop = getShop();
    // The total must be read before the loop sets each shop's day sales to 0. takeLastDaySales
    // hands the saved amount out later.
    lastDaySales_ = shop->getTotalDaySales();
    for (std::uint32_t shopId = 1; shopId <= CSavedataShop::kShopCount; ++shopId)
    {
        setupShopMissions(shopId);
        shop->setDaySales(shopId, 0);
        chooseDailyTaste(shopId);
    }
}

// Draws the day's target dishes from the ordinary dishes already obtained. The id serves as both
// shop id and shop category here, so the two numberings must agree.
void CSavedataUtility::setupShopMissions(std::uint32_t shopId)
{
    std::vector<CFoodData> candidates = developedFoods(shopId);
    // With fewer than two dishes the shop's missions stay as they were. Each pass below removes
    // one candidate, so this minimum must not fall below the number of mission sets.
    if (candidates.size() < 2)
    {
        return;
    }
    CSavedataShop* shop = getShop();
    const std::uint32_t rank = getUser()->getRank();
    for (std::size_t index = 0; index < CSavedataShop::Unit::kMissionSetCount; ++index)
    {
        const auto pick = static_cast<std::size_t>(randomInt(0, static_cast<int>(candidates.size()) - 1));
        // Copied, not referenced, because the erase on the next line would invalidate a reference.
        // The erase keeps one dish from being picked twice.
        const CFoodData food = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        // Rarer dishes get smaller targets. Rank 2 with rarity 3 gives 30 / 3 = 10; rank 5 with
        // rarity 1 gives 60, which is cut to 30. Rarity 0 gets target 0 instead of a division by
        // zero.
        const std::uint32_t target =
            food.rarity == 0 ? 0 : std::min<std::uint32_t>((rank * 10 + 10) / food.rarity, kMissionTargetMax);
        shop->setMissionSet(shopId, index, CSavedataShop::Unit::MissionSet{food.id, target, 0});
    }
    shop->setMissionCleared(shopId, false);
    shop->setMissionNew(shopId, true);
    shop->setMissionBonus(shopId, kMissionBonusEggs);
}

// Picks the taste of the day among those the player can serve, meaning at least one obtained
// ordinary dish of the shop's category has it. With no such taste the choice falls back to sweet.
void CSavedataUtility::chooseDailyTaste(std::uint32_t shopId)
{
    const std::uint32_t category = shopCategoryOfChef(shopId);
    const CSavedataFood* foods = getFood();
    std::vector<std::uint32_t> tastes;
    // Walks the enum as numbers, so the tastes from sweet to fruity must stay consecutive.
    for (std::uint32_t taste = CFoodData::kTasteSweet; taste <= CFoodData::kTasteFruity; ++taste)
    {
        const std::vector<CFoodData> matches = CDatabase::getFoodDatabase()->getDataWithShopCategoryAndTaste(
            category, static_cast<CFoodData::Taste>(taste));
        const bool candidate = std::any_of(matches.begin(), matches.end(), [foods](const CFoodData& food) {
            return !food.isRainbow() && foods->isObtained(food.id);
        });
        if (candidate)
        {
            tastes.push_back(taste);
        }
    }
    const std::uint32_t taste =
        tastes.empty() ? CFoodData::kTasteSweet
                       : tastes[static_cast<std::size_t>(randomInt(0, static_cast<int>(tastes.size()) - 1))];
    CSavedataShop* shop = getShop();
    shop->setDailyCategory(shopId, category);
    shop->setDailyTaste(shopId, taste);
}

// While any manpuku is left, stamina returns faster: 50 seconds a point at balloon level 0 instead
// of 60.
std::uint32_t CSavedataUtility::getHealInterval() const
{
    if (getUser()->getManpuku() == 0)
    {
        return kStaminaSeconds;
    }
    return fullHealInterval(getUpgrade()->getLevel(kManpukuBalloon));
}

// Spends the given seconds point by point, using up manpuku time alongside. With 20 seconds left
// on the heal timer, no manpuku, at least three points missing and 90 seconds to spend, the first
// point takes 20 and the second 60. The remaining 10 shorten the timer from 60 to 50, and two
// points are added.
void CSavedataUtility::recoverStamina(std::uint32_t seconds)
{
    CSavedataUser* user = getUser();
    CSavedataTime* time = getTime();
    const std::uint32_t stamina = user->getStamina();
    const std::uint32_t max = user->getStaminaMax();
    // Stamina may lie above its maximum; a plain subtraction would then wrap to a huge number of
    // missing points.
    const std::uint32_t missing = stamina < max ? max - stamina : 0;
    std::uint32_t healed = 0;
    while (healed < missing && seconds > 0)
    {
        const std::uint32_t h = time->getHealTime();
        if (seconds < h)
        {
            time->subHealTime(seconds);
            consumeManpukuTime(seconds);
            // Set to 0 so that the code after the loop does not spend the same manpuku time again.
            seconds = 0;
            break;
        }
        ++healed;
        // The interval of the next point is taken before this point's manpuku time is spent.
        time->setHealTime(getHealInterval());
        consumeManpukuTime(h);
        seconds -= h;
    }
    // Once stamina is full the heal timer stands still, but manpuku still runs down for the rest
    // of the time.
    if (seconds > 0)
    {
        consumeManpukuTime(seconds);
    }
    // Added in one go; the loop counts against the missing points worked out at the start.
    user->addStamina(healed);
}

// Lets manpuku run down over the given seconds. With 2 points, 100 seconds left on the current one
// and 130 to spend, one point goes after 100 seconds and the next is left with 120. When the last
// point is gone, the remaining seconds have no effect.
void CSavedataUtility::consumeManpukuTime(std::uint32_t seconds)
{
    CSavedataUser* user = getUser();
    CSavedataTime* time = getTime();
    while (seconds > 0 && user->getManpuku() > 0)
    {
        const std::uint32_t m = time->getManpukuTime();
        if (seconds < m)
        {
            time->subManpukuTime(seconds);
            return;
        }
        user->subManpuku(1);
        // The timer is refilled even after the last point, so it holds a full interval when
        // manpuku reaches 0.
        time->setManpukuTime(kManpukuPointSeconds);
        seconds -= m;
    }
}

std::uint32_t CSavedataUtility::getManpukuSeconds() const
{
    const std::uint32_t points = getUser()->getManpuku();
    if (points == 0)
    {
        return 0;
    }
    // The current point counts only with its remaining time and the others in full: 3 points with
    // 40 seconds left give 450 + 40 - 150 = 340.
    return points * kManpukuPointSeconds + getTime()->getManpukuTime() - kManpukuPointSeconds;
}

// Adds up the time to full stamina without changing any state.
std::uint32_t CSavedataUtility::getStaminaFullSeconds() const
{
    const CSavedataUser* user = getUser();
    const std::uint32_t stamina = user->getStamina();
    const std::uint32_t max = user->getStaminaMax();
    // Stamina above its maximum (a bonus) is full too: the count below would wrap around.
    if (stamina >= max)
    {
        return 0;
    }
    const std::uint32_t manpuku = getManpukuSeconds();
    const std::uint32_t fast = fullHealInterval(getUpgrade()->getLevel(kManpukuBalloon));
    // The first missing point needs only what is left on the heal timer; the loop adds an interval
    // for each further one.
    std::uint32_t total = getTime()->getHealTime();
    for (std::uint32_t i = 0; i < max - stamina - 1; ++i)
    {
        // The fast interval applies as long as manpuku lasts up to the time reached so far. With 3
        // points missing, 30 on the timer, 100 seconds of manpuku and level 0, the sum is 30 + 50
        // + 50 = 130.
        total += manpuku < total ? kStaminaSeconds : fast;
    }
    return total;
}

void CSavedataUtility::decreaseOrderWaits(std::uint32_t seconds)
{
    CSavedataOrder* orders = getOrder();
    for (const CSavedataOrder::Unit& unit : orders->getUnfinishedUnits())
    {
        // The wait of a locked order stands still and starts to run only after the order has been
        // opened.
        if (unit.state != CSavedataOrder::Unit::kStateLocked && unit.waitTime != 0)
        {
            orders->subWaitTime(unit.id, seconds);
        }
    }
}

std::uint32_t CSavedataUtility::takeLastDaySales()
{
    // Reading clears the value, so a second call before the next daily reset returns 0.
    return std::exchange(lastDaySales_, 0U);
}

// ---- Sales and offline sales ----

std::uint32_t CSavedataUtility::getCookableCount(std::uint32_t foodId)
{
    // A dish can be made as often as the scarcest of money and ingredients allows. Money 100 at a
    // base price of 30 allows 3; with ingredient stocks of 5 and 2 the result is 2. Dishes not yet
    // obtained and rainbow dishes give 0.
    if (!getSavedataFood()->isObtained(foodId))
    {
        return 0;
    }
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    if (food.isRainbow())
    {
        return 0;
    }
    const std::uint32_t price = CDatabase::getBasicStuffDatabase()->getDataWithID(food.baseStuffId).getPrice();
    const std::uint32_t money = getSavedataUser()->getMoney();
    if (money < price)
    {
        return 0;
    }
    // A free base ingredient sets no limit, so the count starts at the largest value and the
    // stocks bring it down.
    std::uint32_t count = price == 0 ? std::numeric_limits<std::uint32_t>::max() : money / price;
    const std::uint32_t stuffIds[] = {food.stuffIds.first, food.stuffIds.second};
    for (std::uint32_t i = 0; i < food.getStuffCount() && i < 2; ++i)
    {
        const std::uint32_t stock = getSavedataNeoStuff()->getStock(stuffIds[i]);
        if (stock == 0)
        {
            return 0;
        }
        count = std::min(count, stock);
    }
    return count;
}

// Sends visitors to the shop one by one. The result is 3 when nothing was sold, 2 when something
// was, and 1 as soon as no slot can serve. As 1 also replaces an earlier 2, the number of sales
// has to be taken from sold, which is optional and is added to, not reset.
int CSavedataUtility::serveVisitors(std::uint32_t shopId, std::uint32_t visitors, bool fever, std::uint32_t* sold)
{
    CSavedataShop* shop = getShop();
    const CSavedataShop::Unit* unit = shop->findUnit(shopId);
    int result = 3;
    for (std::uint32_t i = 0; i < visitors; ++i)
    {
        const int slot = unit != nullptr ? unit->pickServableSlot() : -1;
        if (slot < 0)
        {
            result = 1;
            break;
        }
        const auto index = static_cast<std::size_t>(slot);
        CSavedataShop::Unit::FoodSet foodSet = shop->getFoodSet(shopId, index);
        // Each visit takes one off the slot's countdown, and a dish is sold when it reaches 0.
        // During a fever every visit sells.
        foodSet.visitCount = foodSet.visitCount > 0 ? foodSet.visitCount - 1 : 0;
        // Stored even without a sale, so the countdown carries on with the next visitor to this
        // slot.
        shop->setFoodSet(shopId, index, foodSet);
        if (foodSet.visitCount == 0 || fever)
        {
            sellDish(shopId, index, 1);
            if (sold != nullptr)
            {
                ++*sold;
            }
            result = 2;
        }
    }
    shop->addVisitorCount(shopId, visitors);
    checkAchievements(kAchievementVisitors);
    return result;
}

// Moves dishes from the ingredients to the slot's uncollected count. No money is paid here; that
// happens in collectSales.
void CSavedataUtility::sellDish(std::uint32_t shopId, std::uint32_t slot, std::uint32_t count)
{
    CSavedataShop* shop = getShop();
    CSavedataShop::Unit::FoodSet foodSet = shop->getFoodSet(shopId, slot);
    // A food id of 0 marks an empty slot.
    if (foodSet.foodId == 0)
    {
        return;
    }
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodSet.foodId);
    // Restarts the countdown that serveVisitors takes down, so the next sale needs a full interval
    // of visits.
    foodSet.visitCount = food.getSaleInterval();
    foodSet.uncollected += count;
    shop->setFoodSet(shopId, slot, foodSet);

    CSavedataNeoStuff* stuffs = getNeoStuff();
    for (const std::uint32_t stuffId : {food.stuffIds.first, food.stuffIds.second})
    {
        if (stuffId != 0)
        {
            stuffs->subStock(stuffId, count);
        }
    }

    CSavedataFood* foods = getFood();
    // Selling a regular dish sets its count back to 0, while updateRestingFoods raises that count
    // when the dish is off the menu. In the other states each sale raises the count, and the state
    // is then worked out anew.
    if (foods->getSaleState(food.id) == CSavedataFood::Unit::kSaleStateRegular)
    {
        foods->setSaleCount(food.id, 0);
    }
    else
    {
        foods->addSaleCount(food.id, count);
        foods->updateSaleState(food.id);
    }
    // A running fever gathers no points towards the next one. Otherwise a call adds 5 points plus
    // the popularity level, whatever the count.
    if (!shop->isFever(shopId))
    {
        shop->addFeverPoint(shopId, getUpgrade()->getLevel(kPopularityBalloon) + 5);
    }
}

// Pays for dishes already sold and books them on the shop: 4 dishes at price 50 give 200 money and
// day sales, and 4 each of CP and friendship points. The slot's uncollected count is not changed
// here.
std::uint32_t CSavedataUtility::collectSales(std::uint32_t shopId, std::uint32_t foodId, std::uint32_t count)
{
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    const std::uint32_t money = count * food.price;
    getUser()->addMoney(money);
    getFood()->addSoldCount(foodId, count);
    CSavedataShop* shop = getShop();
    shop->addSalesTotal(shopId, money);
    shop->addDaySales(shopId, money);
    shop->addCP(shopId, count);
    shop->addFriendshipPoint(shopId, count);
    // All mission sets are checked. Mission progress therefore grows when sales are collected, not
    // when visitors buy.
    for (std::size_t index = 0; index < CSavedataShop::Unit::kMissionSetCount; ++index)
    {
        CSavedataShop::Unit::MissionSet mission = shop->getMissionSet(shopId, index);
        if (mission.foodId == foodId)
        {
            mission.soldCount += count;
            shop->setMissionSet(shopId, index, mission);
        }
    }
    return money;
}

std::uint32_t CSavedataUtility::collectSlotSales(std::uint32_t shopId, std::uint32_t slot, std::uint32_t count)
{
    const std::uint32_t foodId = getShop()->getFoodSet(shopId, slot).foodId;
    // An empty slot pays nothing and skips the table lookup.
    return foodId == 0 ? 0 : collectSales(shopId, foodId, count);
}

// Clears the points and the sale count before the flag goes up, so the fever starts from zero. The
// fever is counted here, at its start.
void CSavedataUtility::startFever(std::uint32_t shopId)
{
    CSavedataShop* shop = getShop();
    shop->setFeverPoint(shopId, 0);
    shop->addFeverCount(shopId, 1);
    shop->setFeverSaleCount(shopId, 0);
    shop->setFever(shopId, true);
}

void CSavedataUtility::endFever(std::uint32_t shopId)
{
    CSavedataShop* shop = getShop();
    shop->setFeverPoint(shopId, 0);
    shop->setFever(shopId, false);
    // The achievement is reported at the end of a fever, not at its start.
    checkAchievements(kAchievementFever);
}

// The more points gathered, the cheaper the fever: 0 points cost 5 + 1 = 6 eggs, 1000 points cost
// 2.5 cut to 2, plus 1, and 2000 points cost 1.
std::uint32_t CSavedataUtility::getFeverEggCost(std::uint32_t shopId) const
{
    const float points = static_cast<float>(getShop()->getFeverPoint(shopId));
    const float cost = (1.0f - points / 2000.0f) * 5.0f;
    // Past 2000 points the factor turns negative; a fever never costs less than one egg.
    return truncateToUnsigned(cost) + 1;
}

// Returns the interval shortened by the visitors balloon, then the one without it. One open shop
// gives (0.3 + 0.7) x 8 = 8, and level 10 halves that, so the pair is about 4 and 8. More open
// shops lengthen both.
std::pair<float, float> CSavedataUtility::getVisitorInterval() const
{
    const float x = (static_cast<float>(getOpenShopCount()) * 0.3f + 0.7f) * 8.0f;
    const float speed = 1.0f + 0.1f * static_cast<float>(getUpgrade()->getLevel(kVisitorsBalloon));
    return {x / speed, x};
}

// Other methods use this count as the highest open shop id. That holds only while shops open in id
// order without gaps.
std::uint32_t CSavedataUtility::getOpenShopCount() const
{
    std::uint32_t count = 0;
    for (std::uint32_t shopId = 1; shopId <= CSavedataShop::kShopCount; ++shopId)
    {
        if (isShopOpen(shopId))
        {
            ++count;
        }
    }
    return count;
}

std::uint32_t CSavedataUtility::getNextShopId(std::uint32_t shopId) const
{
    // Wraps from the last open shop to the first.
    return shopId >= getOpenShopCount() ? 1 : shopId + 1;
}

std::uint32_t CSavedataUtility::getPrevShopId(std::uint32_t shopId) const
{
    // The lower limit of 1 keeps the result a usable id when no shop is open.
    return shopId <= 1 ? std::max<std::uint32_t>(getOpenShopCount(), 1) : shopId - 1;
}

std::uint32_t CSavedataUtility::getShopPendingSalesValue(std::uint32_t shopId) const
{
    const CSavedataShop::Unit unit = getShop()->getUnit(shopId);
    std::uint32_t value = 0;
    for (const CSavedataShop::Unit::FoodSet& foodSet : unit.foodSets)
    {
        if (foodSet.foodId != 0)
        {
            const std::uint32_t price = CDatabase::getFoodDatabase()->getDataWithID(foodSet.foodId).price;
            // Counts both the dishes waiting to be collected and those that can still be made.
            value += price * (foodSet.uncollected + foodSet.getCookableCount());
        }
    }
    return value;
}

// Estimates how long the shop needs to sell everything, adding the slots one after another.
std::uint32_t CSavedataUtility::getShopSellOutSeconds(std::uint32_t shopId) const
{
    const CSavedataShop::Unit unit = getShop()->getUnit(shopId);
    const float interval = getVisitorInterval().first;
    std::uint32_t seconds = 0;
    for (const CSavedataShop::Unit::FoodSet& foodSet : unit.foodSets)
    {
        const std::uint32_t cookable = foodSet.getCookableCount();
        if (cookable == 0)
        {
            continue;
        }
        const std::uint32_t saleInterval =
            CDatabase::getFoodDatabase()->getDataWithID(foodSet.foodId).getSaleInterval();
        // The first dish needs only the visits left on the countdown, each later one a full
        // interval. With 2 visits left, 3 dishes and an interval of 4 that is 2 + 2 x 4 = 10
        // visits; at 8 seconds, times 3, it takes 240 seconds. Slots with nothing to cook were
        // skipped, so cookable - 1 cannot wrap.
        const float visits = static_cast<float>(foodSet.visitCount) +
                             static_cast<float>(cookable - 1) * static_cast<float>(saleInterval);
        seconds = truncateToUnsigned(static_cast<float>(seconds) + interval * 3.0f * visits);
    }
    return seconds;
}

std::uint32_t CSavedataUtility::getPendingSalesValue() const
{
    std::uint32_t value = 0;
    for (std::uint32_t shopId = 1; shopId <= getOpenShopCount(); ++shopId)
    {
        value += getShopPendingSalesValue(shopId);
    }
    return value;
}

std::uint32_t CSavedataUtility::getMaxSellOutSeconds() const
{
    std::uint32_t seconds = 0;
    for (std::uint32_t shopId = 1; shopId <= getOpenShopCount(); ++shopId)
    {
        // The shops sell at the same time, so the slowest one decides and the times are not added.
        seconds = std::max(seconds, getShopSellOutSeconds(shopId));
    }
    return seconds;
}

// Records when offline selling begins and when everything should be sold; processAutoSale works
// out the sales later. A sale already recorded is left alone, so repeated calls do not move its
// start.
void CSavedataUtility::startAutoSale()
{
    CSavedataShop* shop = getShop();
    if (!isTutorialCompleted() || shop->getAutoSaleStart() != 0)
    {
        return;
    }
    // Early in the game, with at least 5000 of sales pending, the finish is stored as the
    // unbounded marker instead of a time.
    const bool unbounded = getUser()->getRank() <= 2 && shop->getFriendship(2) < 2 && getPendingSalesValue() > 4999;
    const std::uint32_t seconds = getMaxSellOutSeconds();
    // Nothing can be sold, so no sale is recorded.
    if (seconds == 0)
    {
        return;
    }
    const std::uint32_t now = getCurrentTime();
    shop->setAutoSaleStart(now);
    // The sum is made in 64 bits and stops one below the marker, so an ordinary finish time can
    // never be read as unbounded.
    shop->setAutoSaleFinish(unbounded ? kUnboundedAutoSale
                                      : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                            static_cast<std::uint64_t>(now) + seconds, kUnboundedAutoSale - 1)));
}

// Works out the sales of the recorded stretch. Before the finish time it simulates the visitors
// who fit into the elapsed time; from then on it sells until the shops are empty.
void CSavedataUtility::processAutoSale()
{
    if (!isTutorialCompleted())
    {
        return;
    }
    CSavedataShop* shop = getShop();
    const std::uint32_t start = shop->getAutoSaleStart();
    const std::uint32_t finish = shop->getAutoSaleFinish();
    // Cleared before any check, so one recorded stretch is settled at most once, even when it is
    // rejected below.
    shop->setAutoSaleStart(0);
    shop->setAutoSaleFinish(0);
    const std::uint32_t now = getCurrentTime();
    // A start later than now means the clock went back or could not be read; nothing is sold then.
    if (finish == 0 || start == 0 || start > now)
    {
        return;
    }
    std::uint32_t elapsed = now - start;
    if (finish == kUnboundedAutoSale)
    {
        elapsed = std::min(elapsed, kUnboundedSaleSeconds);
    }

    const std::uint32_t shopCount = getOpenShopCount();
    // One entry more than there are shops, so that shop ids, which begin at 1, can be used as
    // indexes.
    std::vector<std::uint32_t> sold(shopCount + 1, 0);
    // One visit per three intervals, the same rate that getShopSellOutSeconds assumes.
    const float x = static_cast<float>(elapsed) / (getVisitorInterval().first * 3.0f);
    if (now < finish)
    {
        // Halved because each try brings two visitors: 2400 seconds at an interval of 8 give 100
        // visits, or 50 tries per shop.
        const std::uint32_t tries = truncateToUnsigned(x) / 2;
        for (std::uint32_t shopId = 1; shopId <= shopCount; ++shopId)
        {
            for (std::uint32_t i = 0; i < tries; ++i)
            {
                // Result 1 means the shop has no slot left to serve, so further tries would sell
                // nothing.
                if (serveVisitors(shopId, 2, false, &sold[shopId]) == 1)
                {
                    break;
                }
            }
        }
    }
    else
    {
        // The elapsed time no longer matters here. Passing true for fever makes every visit sell
        // without starting a fever in the shop.
        for (std::uint32_t round = 0; round < kSellOutRoundLimit; ++round)
        {
            bool allEmpty = true;
            for (std::uint32_t shopId = 1; shopId <= shopCount; ++shopId)
            {
                // Each shop is served in every round, and the loop ends after a round in which all
                // of them report 1.
                if (serveVisitors(shopId, 5, true, &sold[shopId]) != 1)
                {
                    allEmpty = false;
                }
            }
            if (allEmpty)
            {
                break;
            }
        }
    }
    for (std::uint32_t shopId = 1; shopId <= shopCount; ++shopId)
    {
        // Runs after the sales, as it needs each shop's final number of dishes sold.
        updateRestingFoods(shopId, sold[shopId]);
    }
}

// Gives obtained dishes that are regular and not on the shop's menu credit for the shop's sales,
// then updates their sale state. Dishes on the menu were already handled by sellDish.
void CSavedataUtility::updateRestingFoods(std::uint32_t shopId, std::uint32_t sales)
{
    const CSavedataShop::Unit unit = getShop()->getUnit(shopId);
    CSavedataFood* foods = getFood();
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(shopCategoryOfChef(shopId)))
    {
        if (!foods->isObtained(food.id))
        {
            continue;
        }
        const bool onMenu = std::any_of(unit.foodSets.begin(), unit.foodSets.end(),
                                        [&food](const CSavedataShop::Unit::FoodSet& s) { return s.foodId == food.id; });
        if (!onMenu && foods->getSaleState(food.id) == CSavedataFood::Unit::kSaleStateRegular)
        {
            foods->addSaleCount(food.id, sales);
            foods->updateSaleState(food.id);
        }
    }
}

float CSavedataUtility::getRevivalFactor()
{
    // Each level takes off five hundredths, so level 4 gives about 0.8.
    return 1.0f - 0.05f * static_cast<float>(getSavedataUpgrade()->getLevel(kRevivalBalloon));
}

bool CSavedataUtility::isOutOfFood() const
{
    for (const CSavedataFood::Unit& unit : getFood()->getObtainedUnits())
    {
        // Stock matters for rainbow dishes, for which getCookableCount returns 0. One dish of
        // either sort is enough to end the search.
        if (unit.stock > 0 || getCookableCount(unit.foodId) > 0)
        {
            return false;
        }
    }
    return true;
}

// ---- Progress, cooking and unlocks ----

void CSavedataUtility::setupNewGame()
{
    // Every shop gets its first three slots and 100 CP at once, including shops the rank has not
    // opened yet.
    CSavedataShop* shop = getShop();
    for (std::uint32_t shopId = 1; shopId <= CSavedataShop::kShopCount; ++shopId)
    {
        for (std::size_t slot = 0; slot < 3; ++slot)
        {
            CSavedataShop::Unit::FoodSet foodSet = shop->getFoodSet(shopId, slot);
            foodSet.opened = true;
            shop->setFoodSet(shopId, slot, foodSet);
        }
        shop->addCP(shopId, 100);
    }
    addNeoStuff(1, 5);
    getTalk()->setEnabled(200, true);
    CSavedataUser* user = getUser();
    user->setRank(1);
    // Both ranks start at the same value.
    user->setNotifiedRank(1);
    user->setStaminaUpdated(true);
    user->setInitialized(true);
}

// Every gain of an ingredient that should count for the book goes through here, since stock and
// lifetime total rise together.
void CSavedataUtility::addNeoStuff(std::uint32_t stuffId, std::uint32_t count)
{
    CSavedataNeoStuff* stuffs = getNeoStuff();
    // Tested before the total is raised. It looks at the lifetime total and not at the stock, so
    // an ingredient that was used up does not become new again.
    if (stuffs->getObtainedTotal(stuffId) == 0)
    {
        stuffs->setNew(stuffId, true);
    }
    stuffs->addStock(stuffId, count);
    stuffs->addObtainedTotal(stuffId, count);
    checkAchievements(kAchievementStuffBook);
}

void CSavedataUtility::consumeIngredients(std::uint32_t foodId, std::uint32_t count)
{
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    CSavedataNeoStuff* stuffs = getNeoStuff();
    for (const std::uint32_t stuffId : {food.stuffIds.first, food.stuffIds.second})
    {
        // Id 0 means that this ingredient place is unused. Each ingredient in use is taken count
        // times.
        if (stuffId != 0)
        {
            stuffs->subStock(stuffId, count);
        }
    }
}

void CSavedataUtility::cookFood(std::uint32_t foodId, std::uint32_t count)
{
    consumeIngredients(foodId, count);
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    CSavedataFood* foods = getFood();
    // The new mark and the mission check apply only the first time, so this test has to come
    // before the cook count is raised.
    if (foods->getBookState(foodId) != CSavedataFood::Unit::kBookStateObtained)
    {
        foods->setNew(foodId, true);
        if (!food.isRainbow())
        {
            const std::uint32_t chef =
                CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(food.shopCategory).getShopCategory();
            // Not yet counted: this is the dish that brings the targets when the count reaches the rule's.
            if (getDevelopedFoodCount(chef) + 1 == kDishesForShopMissions)
            {
                setupShopMissions(chef);
            }
        }
    }
    // Only rainbow dishes go into stock. Ordinary ones are made from ingredients at the moment
    // they are sold or eaten.
    if (food.isRainbow())
    {
        foods->addStock(foodId, count);
    }
    foods->addCookCount(foodId, count);
    foods->setCookTime(foodId, getCurrentTime());
    // Reported after the counts and the cook time have been written.
    checkAchievements(kAchievementCook);
    checkAchievements(kAchievementFoodBook);
    checkAchievements(kAchievementCookKinds);
}

std::uint32_t CSavedataUtility::getDevelopedFoodCount(std::uint32_t chefId) const
{
    // Counts obtained ordinary dishes only; rainbow dishes are left out.
    return static_cast<std::uint32_t>(developedFoods(shopCategoryOfChef(chefId)).size());
}

// Returns true when this meal earned the dish's one-time bonus.
bool CSavedataUtility::eatFood(std::uint32_t foodId, std::uint32_t count)
{
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    CSavedataFood* foods = getFood();
    // A rainbow dish comes out of stock, while an ordinary one uses up its ingredients directly.
    if (food.isRainbow())
    {
        foods->subStock(foodId, count);
    }
    else
    {
        consumeIngredients(foodId, count);
    }
    foods->addEatCount(foodId, count);
    CSavedataUser* user = getUser();
    // Computed in 64 bits so that count times mp cannot wrap before the limit of 12 is applied.
    const std::uint64_t manpuku = static_cast<std::uint64_t>(user->getManpuku()) +
                                  static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(food.mp);
    user->setManpuku(static_cast<std::uint32_t>(std::min<std::uint64_t>(manpuku, kManpukuMax)));
    // Eating restarts the current point with its full 150 seconds, whatever was left of it.
    getTime()->setManpukuTime(kManpukuPointSeconds);
    // The eat count was raised above, so the meal that reaches the quota already qualifies.
    if (!foods->isBonusObtained(foodId) && foods->getEatCount(foodId) >= food.quota)
    {
        // The maximum has to rise first, because addStamina is cut at it. From 20 of 20 a bonus of
        // 2 gives 22 of 22; in the reverse order stamina would stay at 20.
        user->addStaminaMax(food.bonusValue);
        user->addStamina(food.bonusValue);
        foods->setBonusObtained(foodId, true);
        return true;
    }
    checkAchievements(kAchievementEat);
    checkAchievements(kAchievementBonus);
    return false;
}

// Marks the mission as cleared and pays its eggs. The caller must make sure that the targets are
// met and the reward is still due, as neither is checked here.
std::uint32_t CSavedataUtility::completeShopMission(std::uint32_t shopId)
{
    CSavedataShop* shop = getShop();
    shop->setMissionCleared(shopId, true);
    shop->addMissionCount(shopId, 1);
    const std::uint32_t eggs = shop->getMissionBonus(shopId);
    getUser()->addEgg(eggs);
    checkAchievements(kAchievementShopMission);
    return eggs;
}

void CSavedataUtility::startOrder(std::uint32_t orderId)
{
    CSavedataOrder* orders = getOrder();
    orders->setState(orderId, CSavedataOrder::Unit::kStateStarted);
    orders->setNew(orderId, true);
    orders->setWaitTime(orderId, kOrderWaitSeconds);
}

void CSavedataUtility::completeOrder(std::uint32_t orderId)
{
    CSavedataOrder* orders = getOrder();
    orders->setState(orderId, CSavedataOrder::Unit::kStateCompleted);
    orders->setNew(orderId, false);
    // Sets the wait of the orders that follow this one; their state is not changed until
    // openOrders runs.
    for (const COrderData& next : CDatabase::getOrderDatabase()->getDataWithPrecedingOrder(orderId))
    {
        orders->setWaitTime(next.id, kOrderWaitSeconds);
    }
}

// Opens locked orders that have no predecessor or whose predecessor is completed. An order opened
// here is not yet completed, so a chain advances by one step only.
void CSavedataUtility::openOrders()
{
    CSavedataOrder* orders = getOrder();
    for (const COrderData& order : CDatabase::getOrderDatabase()->getAllData())
    {
        if (orders->getState(order.id) != CSavedataOrder::Unit::kStateLocked)
        {
            continue;
        }
        if (order.precedingOrderId == 0 || orders->isCompleted(order.precedingOrderId))
        {
            orders->setState(order.id, CSavedataOrder::Unit::kStateOpened);
            orders->setNew(order.id, true);
            orders->setWaitTime(order.id, kOrderWaitSeconds);
        }
    }
}

// Enables one random talk among those of the chef's category that are still disabled and whose
// condition is met. False means there was none and nothing changed.
bool CSavedataUtility::enableRandomTalk(std::uint32_t chefId)
{
    CSavedataTalk* talks = getTalk();
    std::vector<std::uint32_t> candidates;
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getDataWithShopCategory(shopCategoryOfChef(chefId)))
    {
        if (!talks->isEnabled(talk.id) && talk.isConditionMet())
        {
            candidates.push_back(talk.id);
        }
    }
    if (candidates.empty())
    {
        return false;
    }
    talks->setEnabled(candidates[static_cast<std::size_t>(randomInt(0, static_cast<int>(candidates.size()) - 1))],
                      true);
    return true;
}

bool CSavedataUtility::hasNewTalk(std::uint32_t chefId) const
{
    const std::uint32_t category = shopCategoryOfChef(chefId);
    for (const CSavedataTalk::Unit& unit : getTalk()->getUnplayedUnits())
    {
        // An unplayed unit stores only its id, so the chef's category is looked up in the talk
        // table.
        if (CDatabase::getTalkDatabase()->getDataWithID(unit.id).shopCategory == category)
        {
            return true;
        }
    }
    return false;
}

// Compares current progress with the mission's value and changes nothing. Where shop data is read,
// the character id serves as the shop id.
bool CSavedataUtility::isMissionAchieved(std::uint32_t missionId) const
{
    const CMissionData mission = CDatabase::getMissionDatabase()->getDataWithID(missionId);
    switch (mission.type)
    {
    case CMissionData::kTypeDevelop:
        return getDevelopedFoodCount(mission.characterId) >= mission.value;
    case CMissionData::kTypeSaleWindow:
        return getShop()->getUnit(mission.characterId).getOpenSlotCount() >= mission.value;
    case CMissionData::kTypeEat:
        return getChefEatCount(mission.characterId) >= mission.value;
    case CMissionData::kTypeStocking:
        return getShop()->getQuestCount(mission.characterId) >= mission.value;
    // An unknown mission type never counts as achieved.
    default:
        return false;
    }
}

bool CSavedataUtility::hasAchievedMission() const
{
    for (const CSavedataMission::Unit& unit : getMission()->getUnclearedUnits())
    {
        if (isMissionAchieved(unit.id))
        {
            return true;
        }
    }
    return false;
}

std::uint32_t CSavedataUtility::getChefEatCount(std::uint32_t chefId) const
{
    const CSavedataFood* foods = getFood();
    std::uint32_t count = 0;
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(shopCategoryOfChef(chefId)))
    {
        // Rainbow dishes count here too, unlike in getDevelopedFoodCount.
        count += foods->getEatCount(food.id);
    }
    return count;
}

bool CSavedataUtility::isQuestUnlocked() const
{
    // Either condition is enough, so having played story 2 unlocks quests even below rank 2.
    return getUser()->getRank() >= 2 || getStory()->isPlayed(2);
}

bool CSavedataUtility::isFinalEventPending() const
{
    // Holds from rank 11 or story 25 onwards, until story 38 has been played.
    return (getUser()->getRank() > 10 || getStory()->isPlayed(25)) && !getStory()->isPlayed(38);
}

bool CSavedataUtility::isAutoSetUnlocked() const
{
    return getUser()->getRank() > 2;
}

bool CSavedataUtility::isUpgradeUnlocked() const
{
    return getUser()->getRank() > 1;
}

bool CSavedataUtility::isShopOpen(std::uint32_t shopId) const
{
    // Depends on the rank alone: a shop is open once the rank reaches the unlock rank of the chef
    // with the same id.
    return getUser()->getRank() >= CDatabase::getMainCharacterDatabase()->getDataWithID(shopId).unlockRank;
}

bool CSavedataUtility::isNextLockedSlot(std::uint32_t shopId, std::uint32_t slot) const
{
    const std::uint32_t open = getShop()->getUnit(shopId).getOpenSlotCount();
    // Slots count from 0, so the number of open slots is also the index of the first locked one:
    // with 3 open it is slot 3. Nothing qualifies when all slots are open.
    return isTutorialCompleted() && slot == open && open < CSavedataShop::Unit::kFoodSetCount;
}

// Until the opening tutorial is finished this writes nothing and still returns true, so true does
// not prove that a save took place.
bool CSavedataUtility::autoSave()
{
    if (!isTutorialCompleted())
    {
        return true;
    }
    return save(false);
}

bool CSavedataUtility::isTutorialCompleted() const
{
    return getUser()->isTutorialShown(kOpeningTutorialEnd);
}

// Share of the chef's ordinary dishes that the player has obtained: 6 of 24 gives 0.25.
float CSavedataUtility::getFoodCompletionRate(std::uint32_t chefId) const
{
    std::uint32_t total = 0;
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(shopCategoryOfChef(chefId)))
    {
        if (!food.isRainbow())
        {
            ++total;
        }
    }
    // A chef without ordinary dishes has nothing left to develop.
    return total == 0 ? 0.0f : static_cast<float>(getDevelopedFoodCount(chefId)) / static_cast<float>(total);
}

// Measures total sales between the previous rank's target and this one's: targets 1000 and 3000
// with sales of 1500 give 0.25. The result is not clamped, so sales past the target give more than
// 1. Ranks above 11 return 0.
float CSavedataUtility::getRankProgress() const
{
    const std::uint32_t rank = getUser()->getRank();
    if (rank > 11)
    {
        return 0.0f;
    }
    const CDatabaseGameParameter* parameters = CDatabase::getGameParameterDatabase();
    const std::uint32_t target = parameters->getTargetMoney(rank);
    // Rank 0 has no predecessor, and rank - 1 would wrap.
    const std::uint32_t previous = rank == 0 ? 0 : parameters->getTargetMoney(rank - 1);
    // At rank 0 both targets are 0: no progress to measure.
    if (target <= previous)
    {
        return 0.0f;
    }
    const float sales = static_cast<float>(getShop()->getTotalSales());
    return (sales - static_cast<float>(previous)) / static_cast<float>(target - previous);
}

std::uint32_t CSavedataUtility::getFriendship(std::uint32_t shopId) const
{
    return getShop()->getFriendship(shopId);
}

std::uint32_t CSavedataUtility::getDungeonFoodCategory(std::uint32_t dungeonId) const
{
    // The way leads from the dungeon to its kind, then to the chef tied to that kind and the
    // chef's category.
    const std::uint32_t kind = CDatabase::getDungeonDatabase()->getDataWithID(dungeonId).kind;
    return CDatabase::getMainCharacterDatabase()->getDataWithDungeonKind(kind).getShopCategory();
}

std::uint32_t CSavedataUtility::applyDepartureDiscount(std::uint32_t money)
{
    const std::uint32_t level = getSavedataUpgrade()->getLevel(kExplorationBalloon);
    // A level past 20 would make the factor negative; a cost is never below 0.
    return truncateToUnsigned(static_cast<float>(money) * (1.0f - 0.05f * static_cast<float>(level)));
}

// Returns the cost of the next level, or 0 when the kind is unknown or no further level can be
// bought.
std::uint32_t CSavedataUtility::getUpgradeCost(std::uint32_t kind) const
{
    const std::uint32_t level = getUpgrade()->getLevel(kind);
    for (const CUpgradeData& upgrade : CDatabase::getUpgradeDatabase()->getAllData())
    {
        if (upgrade.kind == kind)
        {
            // Both the stated maximum and the length of the cost list are checked, so the index
            // below stays inside the list.
            if (level >= upgrade.maxLevel || level >= upgrade.costs.size())
            {
                return 0;
            }
            // The current level is the index of the next step: level 0 reads the first cost.
            return upgrade.costs[level];
        }
    }
    return 0;
}

// ---- Notifications and tutorials ----

void CSavedataUtility::scheduleNotifications() const
{
    const std::uint32_t now = getCurrentTime();
    const CSavedataConfig* config = getConfig();
    const bool sells = config->isSellsNotification();
    const std::uint32_t finish = getShop()->getAutoSaleFinish();
    // Only a bounded finish still ahead has a known moment to announce. The comparison with now
    // also keeps the subtraction below from wrapping.
    if (sells && finish != 0 && finish != kUnboundedAutoSale && finish > now)
    {
        scheduleLocalNotification("菜单全部卖完了哦！",
                                  static_cast<int>(std::min<std::uint32_t>(finish - now, 0x7FFFFFFF)), "", 1,
                                  kTagSoldOut);
    }
    // Zero means stamina is already full, so there is nothing to announce.
    const std::uint32_t staminaSeconds = getStaminaFullSeconds();
    if (config->isStaminaNotification() && staminaSeconds != 0)
    {
        scheduleLocalNotification("体力全部恢复了哦！",
                                  static_cast<int>(std::min<std::uint32_t>(staminaSeconds, 0x7FFFFFFF)), "", 1,
                                  kTagStaminaFull);
    }
    // The two reminders share the switch of the sales notice. They are due after one day and after
    // three days.
    if (sells && getUser()->getRank() <= kReminderMaxRank)
    {
        scheduleLocalNotification("世界树的市场今天也在营业中！", 86400, "", 1, kTagFirstReminder);
        scheduleLocalNotification("客人正在等着哦——！", 259200, "", 1, kTagSecondReminder);
    }
}

void CSavedataUtility::cancelNotifications() const
{
    // Covers every tag that scheduleNotifications uses. A new tag above 5 needs a higher limit
    // here.
    for (int tag = 1; tag <= 5; ++tag)
    {
        cancelLocalNotification(tag);
    }
}

// Returns false when the tutorial was shown before; the callback is then not called and the caller
// has to carry on itself. With true the callback is passed on to run later or at once.
bool CSavedataUtility::showTutorialIfNeeded(std::uint32_t tutorial, std::function<void()> callback)
{
    CSavedataUser* user = getUser();
    if (user->isTutorialShown(tutorial))
    {
        return false;
    }
    // Set before anything shows, so an interrupted tutorial is not shown again.
    user->setTutorialShown(tutorial, true);
    // Event id 0 means that the tutorial has no script, only its text.
    const std::uint32_t eventId = CTutorialText::getEventId(tutorial);
    CBaseScene* scene = CBaseScene::getRunningBaseScene();
    CEventScreen* screen = eventId != 0 && scene != nullptr ? CEventScreen::create() : nullptr;
    if (screen == nullptr)
    {
        // Without a scene to play the script on, the text follows at once.
        showTutorialText(tutorial, std::move(callback));
        return true;
    }
    screen->setEventData(CDatabase::getEventDatabase()->getDataWithNo(eventId));
    screen->dimOnPlay = true;
    // The screen is set up and placed in the scene before it plays.
    scene->addChildAtZOrder(screen, kTopZOrder);
    // The text follows when the script ends, so this object must still exist then. The captured
    // callback is const inside the lambda and is therefore copied, not moved.
    screen->play([this, tutorial, callback = std::move(callback)]() { showTutorialText(tutorial, callback); });
    return true;
}

// Shows the text in a window that takes over the callback. Without text or without a window the
// callback runs directly, so the flow that waits for it goes on.
void CSavedataUtility::showTutorialText(std::uint32_t tutorial, std::function<void()> callback)
{
    const CTutorialText::Text text = CTutorialText::getText(tutorial);
    if (text.hasText)
    {
        if (CMessageWindow* window = CMessageWindow::createTutorialText())
        {
            window->setupPages(text.title, text.pages, "OK", std::move(callback));
            window->show(true);
            return;
        }
        e2d::log("CSavedataUtility: tutorial %u: no message window", tutorial);
    }
    // An empty function object may be passed, and calling one would throw.
    if (callback)
    {
        callback();
    }
}
