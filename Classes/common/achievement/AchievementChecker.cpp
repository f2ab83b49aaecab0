/*
 * Decides which achievements the save data has earned and unlocks them. A check by type or over
 * the whole table hands each row to unlockAchievementIfMet, which skips cleared rows, asks
 * evaluateAchievementCondition, and on success marks the save, queues the banner and reports the
 * event. Evaluation only reads the save, so the counters must be updated before a check is run.
 */
#include "common/achievement/AchievementChecker.h"

#include "app/Analytics.h"
#include "common/CommonDefines.h"
#include "common/achievement/CAchievementNotificationManager.h"
#include "data/CDatabase.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUtility.h"

#include <algorithm>

#include <limits>
#include <utility>

namespace {
// Kinds are numbered from 1, so the loop that uses this count includes it as the last kind.
constexpr std::uint32_t kBalloonKinds = 6;
// The rainbow dishes, one per shop.
constexpr std::uint32_t kFirstRainbowFood = 1;
constexpr std::uint32_t kLastRainbowFood = 6;

// Returns a reference to a function-local static, so the setter and the check share one object
// that is built on first use.
std::function<void(std::uint32_t)>& observer()
{
    static std::function<void(std::uint32_t)> f;
    return f;
}

// A condition value that names an ID or a shop. One beyond 32 bits names nothing, rather than
// the ID its low bits would alias.
bool asId(std::uint64_t value, std::uint32_t& id)
{
    if (value > std::numeric_limits<std::uint32_t>::max())
    {
        return false;
    }
    id = static_cast<std::uint32_t>(value);
    return true;
}

bool atLeast(std::uint32_t count, std::uint64_t target)
{
    // The count is widened rather than the target narrowed, so a target beyond 32 bits is simply
    // not reached. A target of 0 holds at once.
    return static_cast<std::uint64_t>(count) >= target;
}

// Types whose value 1 names a shop, a chef, a balloon kind or a story and value 2 is the target.
template <class Count> bool countOfAtLeast(const CAchievementData& achievement, Count count)
{
    std::uint32_t id = 0;
    return asId(achievement.value1, id) && atLeast(count(id), achievement.value2);
}

// One unplayed talk ends the search. A shop for which the database returns no talks counts as
// complete.
bool allTalksPlayed(std::uint64_t category)
{
    std::uint32_t shop = 0;
    if (!asId(category, shop))
    {
        return false;
    }
    const CSavedataTalk* talks = CSavedataUtility::getSavedataTalk();
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getDataWithShopCategory(shop))
    {
        if (!talks->isPlayed(talk.id))
        {
            return false;
        }
    }
    return true;
}

// As with the talks, the first unplayed story settles it, and an empty table would give true.
bool allStoriesPlayed()
{
    const CSavedataStory* stories = CSavedataUtility::getSavedataStory();
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
    {
        if (!stories->isPlayed(story.id))
        {
            return false;
        }
    }
    return true;
}
} // namespace

void checkAchievements(std::uint32_t conditionType)
{
    // The observer hears the type before any row is looked at, even when no row has that type or
    // all of them are cleared.
    if (observer())
    {
        observer()(conditionType);
    }
    for (const CAchievementData& achievement : CDatabase::getAchievementDatabase()->getDataWithType(conditionType))
    {
        unlockAchievementIfMet(achievement);
    }
}

// Goes straight to the rows instead of through checkAchievements, so the observer is not told.
void checkAllAchievements()
{
    for (const CAchievementData& achievement : CDatabase::getAchievementDatabase()->getAllData())
    {
        unlockAchievementIfMet(achievement);
    }
}

void unlockAchievementIfMet(const CAchievementData& achievement)
{
    CSavedataAchievement* cleared = CSavedataUtility::getSavedataAchievement();
    // The cleared flag is tested first: it keeps an achievement from being announced twice and
    // spares finished rows the evaluation, which may walk whole tables.
    if (cleared->isCleared(achievement.id) || !evaluateAchievementCondition(achievement))
    {
        return;
    }
    // Marked before the banner and the report, so a further check of the same row from here on
    // stops at the test above.
    cleared->setCleared(achievement.id, true);
    CAchievementNotificationManager::getInstance()->pushAchievement(achievement);
    const std::uint32_t playDay = CSavedataUtility::getSavedataTime()->getPlayDay();
    // The day is capped before the cast because it is unsigned: 3000000000 would not fit an int
    // and is reported as 2147483647.
    trackEvent("称号", "获得", achievement.title,
               static_cast<int>(std::min<std::uint32_t>(playDay, std::numeric_limits<int>::max())));
}

bool evaluateAchievementCondition(const CAchievementData& a)
{
    const CSavedataFood* foods = CSavedataUtility::getSavedataFood();
    const CSavedataShop* shops = CSavedataUtility::getSavedataShop();
    const CSavedataUpgrade* upgrades = CSavedataUtility::getSavedataUpgrade();
    // The type decides what the values mean: a total takes its target from value1, a count per
    // shop, chef or kind takes the ID from value1 and the target from value2, and types 5, 23, 24
    // and 25 read neither.
    switch (a.type)
    {
    case 1:
    {
        std::uint32_t id = 0;
        return asId(a.value1, id) && CSavedataUtility::getSavedataStory()->isPlayed(id);
    }
    case 2:
        return atLeast(foods->getTotalCookCount(), a.value1);
    case 3:
        return atLeast(foods->getTotalEatCount(), a.value1);
    case 4:
        return countOfAtLeast(a, [upgrades](std::uint32_t kind) { return upgrades->getLevel(kind); });
    case 5:
        // Every kind from 1 to 6 needs a level above 0; a single one still at 0 fails the
        // condition.
        for (std::uint32_t kind = 1; kind <= kBalloonKinds; ++kind)
        {
            if (upgrades->getLevel(kind) == 0)
            {
                return false;
            }
        }
        return true;
    case 6:
        return atLeast(CSavedataUtility::getSavedataMission()->getClearedCount(), a.value1);
    case 7:
        return atLeast(foods->getObtainedCount(), a.value1);
    case 8:
        return countOfAtLeast(
            a, [](std::uint32_t chef) { return CSavedataUtility::getInstance()->getDevelopedFoodCount(chef); });
    case 9:
        return atLeast(CSavedataUtility::getSavedataNeoStuff()->getObtainedCount(), a.value1);
    case 10:
        return atLeast(foods->getBonusCount(), a.value1);
    case 11:
        return atLeast(shops->getTotalQuestCount(), a.value1);
    case 12:
        return countOfAtLeast(a, [shops](std::uint32_t shop) { return shops->getQuestCount(shop); });
    case 13:
        return countOfAtLeast(a, [shops](std::uint32_t shop) { return shops->getBonusEventCount(shop); });
    case 14:
        return atLeast(shops->getTotalVisitorCount(), a.value1);
    case 15:
        return atLeast(shops->getTotalSales(), a.value1);
    case 16:
        return countOfAtLeast(a, [shops](std::uint32_t shop) { return shops->getSalesTotal(shop); });
    case 17:
        return atLeast(foods->getTotalSoldCount(), a.value1);
    case 18:
        return atLeast(shops->getTotalMissionCount(), a.value1);
    case 19:
        return atLeast(shops->getTotalFeverCount(), a.value1);
    case 20:
    {
        std::uint32_t id = 0;
        return asId(a.value1, id) && CSavedataUtility::getSavedataTalk()->isPlayed(id);
    }
    case 21:
        return allTalksPlayed(a.value1);
    case 22:
        return countOfAtLeast(a, [shops](std::uint32_t shop) { return shops->getFriendship(shop); });
    case 23:
        // Unlike the balloon kinds, one dish is enough: the first obtained ID from 1 to 6
        // satisfies it.
        for (std::uint32_t id = kFirstRainbowFood; id <= kLastRainbowFood; ++id)
        {
            if (foods->isObtained(id))
            {
                return true;
            }
        }
        return false;
    case 24:
        return allStoriesPlayed();
    case 25:
        return CSavedataUtility::getSavedataLog()->getBalloonCount() > 0;
    default:
        return false;
    }
}

void setAchievementCheckObserverForTest(std::function<void(std::uint32_t)> f)
{
    observer() = std::move(f);
}
