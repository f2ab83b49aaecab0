/*
 * Loads the talk topics and decides whether one may be offered. The conditions come from the
 * table, while the progress they are tested against comes from the talk, story and shop save data.
 * The tests run in turn and the first that fails ends the check.
 */
#include "data/CDatabaseTalk.h"

#include "data/CDatabase.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUtility.h"
#include "data/MasterDataText.h"

bool CTalkData::isConditionMet() const
{
    for (const std::uint32_t talkId : preconditions)
    {
        if (!CSavedataUtility::getSavedataTalk()->isPlayed(talkId))
        {
            return false;
        }
    }
    // A condition of 0 asks for no chapter.
    if (storyCondition != 0)
    {
        // The condition is an event number but played chapters are kept by id, so the chapter
        // record translates between them.
        const CStoryData story = CDatabase::getStoryDatabase()->getDataWithEventNo(storyCondition);
        if (!CSavedataUtility::getSavedataStory()->isPlayed(story.id))
        {
            return false;
        }
    }
    CSavedataShop* shop = CSavedataUtility::getSavedataShop();
    // Reaching the value is enough: with a condition of 30, a friendship of 29 fails and 30
    // passes.
    if (shop->getFriendship(shopCategory) < friendshipCondition)
    {
        return false;
    }
    if (bonusEventCondition && shop->getBonusEventCount(shopCategory) == 0)
    {
        return false;
    }
    return true;
}

std::vector<CTalkData> CDatabaseTalk::getDataWithShopCategory(ShopCategory category) const
{
    return filterRows([category](const CTalkData& d) { return category == 0 || d.shopCategory == category; });
}

void CDatabaseTalk::parseData(std::vector<std::string> row)
{
    CTalkData d;
    d.id = csvcell::uint32(row, 0);
    d.shopCategory = csvcell::uint32(row, 2);
    d.eventNo = csvcell::uint32(row, 4);
    d.title = csvcell::multiline(row, 3);
    // Two columns can each name a required talk. A 0 is left out, so cells 0 and 14 give a list
    // holding just 14.
    for (const std::size_t column : {std::size_t{5}, std::size_t{6}})
    {
        const std::uint32_t talkId = csvcell::uint32(row, column);
        if (talkId != 0)
        {
            d.preconditions.push_back(talkId);
        }
    }
    d.storyCondition = csvcell::uint32(row, 7);
    d.friendshipCondition = csvcell::uint32(row, 8);
    d.friendshipUp = csvcell::uint32(row, 10);
    d.bonusEventCondition = csvcell::uint32(row, 9) != 0;
    rows.push_back(d);
}

const char* CDatabaseTalk::getCSVString() const
{
    return getMasterDataText("talk_list");
}
