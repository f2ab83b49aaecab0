/*
 * Serves small fixed tables by index and builds the messages shown on reaching a rank. The
 * messages draw on the main character and dungeon databases for names and on the money table here
 * for the next target.
 */
#include "data/CDatabaseGameParameter.h"

#include "core/StringUtils.h"
#include "data/CDatabase.h"

namespace {

// Indexed by rank: rank 3 needs 50000. Ranks 0 and 12 hold 0 because they have no target.
constexpr std::uint32_t kTargetMoney[] = {0,       2000,    20000,   50000,   150000,  300000, 600000,
                                          1200000, 2000000, 3000000, 4000000, 5000000, 0};
// Indexed by slot: slot 3 costs 300, slot 4 450 and slot 5 600.
constexpr std::uint32_t kDishOpenCP[] = {0, 0, 0, 300, 450, 600, 0, 0};
constexpr std::uint32_t kFriendshipThreshold[] = {0, 50, 200, 400, 600, 800, 1000, 1200, 1300, 1400, 0};
const char* const kTasteNames[] = {"", "甜", "辣", "浓厚", "清爽", "苦", "果味"};

// N comes from the table itself, so a longer table widens the accepted range without a change
// here.
template <typename T, std::size_t N> T lookup(const T (&table)[N], std::uint32_t index, T fallback)
{
    return index < N ? table[index] : fallback;
}

} // namespace

std::uint32_t CDatabaseGameParameter::getTargetMoney(std::uint32_t rank) const
{
    return lookup(kTargetMoney, rank, 0U);
}

std::uint32_t CDatabaseGameParameter::getDishOpenCP(ShopCategory shop, std::uint32_t slot) const
{
    (void)shop;
    return lookup(kDishOpenCP, slot, 0U);
}

std::uint32_t CDatabaseGameParameter::getFriendshipThreshold(std::uint32_t level) const
{
    return lookup(kFriendshipThreshold, level, 0U);
}

std::string CDatabaseGameParameter::getTasteName(CFoodData::Taste taste) const
{
    return lookup(kTasteNames, taste, "");
}

std::vector<std::string> CDatabaseGameParameter::getRankUpMessages(std::uint32_t rank) const
{
    std::vector<std::string> messages;
    const CDatabaseMainCharacter* characters = CDatabase::getMainCharacterDatabase();
    const CMainCharacterData chef = characters->getDataWithUnlockRank(rank);
    // ID 0 is the default record, meaning that no chef opens a shop at this rank.
    if (chef.id != 0)
    {
        messages.push_back(
            e2d::StringUtils::format("%s的店\n「%s」新开张了！", chef.name.c_str(), chef.shopName.c_str()));
    }
    // Dungeons are announced from rank 7 on, even where the table opens one earlier.
    if (rank > 6)
    {
        for (const CDungeonData& dungeon : CDatabase::getDungeonDatabase()->getDataWithUnlockRank(rank))
        {
            const std::string area = characters->getDataWithDungeonKind(dungeon.kind).dungeonName;
            messages.push_back(
                e2d::StringUtils::format("新的进货地点\n「%s\n%s」\n可以去了！", area.c_str(), dungeon.name.c_str()));
        }
        // Without this return, rank 13 would go on to announce a target of 0G.
        if (rank > 12)
        {
            return messages;
        }
    }
    // The order of messages is chef, dungeons, target; rank 12 ends before the target.
    if (rank != 0 && rank != 12)
    {
        const char* prefix = rank == 1 ? "首先，" : "其次，";
        messages.push_back(
            prefix + e2d::StringUtils::format("目标市场资金\n%sG！", formatWithCommas(getTargetMoney(rank)).c_str()));
    }
    return messages;
}
