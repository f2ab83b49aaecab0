/*
 * Parses the dishes and answers questions about their tastes, recipes, sale state and texts. A
 * recipe is a base and a pair of ingredients, held in descending order both in the records and in
 * a lookup, so the two can be compared directly. Sale answers depend on the food save part as well
 * as on the record. Rainbow dishes are a special case in many of these methods: they have every
 * taste, hide their number and never come out of a recipe lookup.
 */
#include "data/CDatabaseFood.h"

#include "core/StringUtils.h"
#include "data/CDatabase.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataUtility.h"
#include "data/MasterDataText.h"

namespace {

// Gives both orders of a pair one form: (3, 8) and (8, 3) become (8, 3), and (0, 5) becomes (5,
// 0), which puts an empty slot last.
std::pair<std::uint32_t, std::uint32_t> sortedDescending(std::pair<std::uint32_t, std::uint32_t> ids)
{
    if (ids.first < ids.second)
    {
        std::swap(ids.first, ids.second);
    }
    return ids;
}

} // namespace

bool CFoodData::isRainbow() const
{
    // Any value from 64 up counts, so 128 is rainbow too, though kRainbowBit is clear in it.
    return tasteBits > 63 || (tasteBits & kRainbowBit) != 0;
}

bool CFoodData::hasTaste(Taste taste) const
{
    if (taste == kTasteNone)
    {
        return false;
    }
    if (isRainbow())
    {
        return true;
    }
    // A taste past the 32 bits has no bit to test.
    if (taste > 32)
    {
        return false;
    }
    // Taste bits 5, binary 101, hold tastes 1 and 3. Taste 0 has already returned, so taste - 1
    // can't wrap.
    return ((tasteBits >> (taste - 1)) & 1U) != 0;
}

std::uint32_t CFoodData::getStuffCount() const
{
    // The descending order makes this one test enough: a lone ingredient is always in first. A
    // dish with no ingredient also counts as 1.
    return stuffIds.second != 0 ? 2 : 1;
}

std::uint32_t CFoodData::getSaleInterval() const
{
    const std::uint32_t state = CSavedataUtility::getSavedataFood()->getSaleState(id);
    // A smaller interval sells faster: 2 against the regular 4 is the doubled speed that
    // getSaleStateDescription tells the player.
    switch (state)
    {
    case 0:
        return 10;
    case CSavedataFood::Unit::kSaleStateNew:
        return 2;
    case CSavedataFood::Unit::kSaleStateRegular:
        return 4;
    case CSavedataFood::Unit::kSaleStateRevival:
        return 2;
    default:
        return state;
    }
}

ShopCategory CFoodData::getChefCategory() const
{
    // Goes through the chef's record, so a category without a chef gives 0, the default record's
    // category, and not the dish's own.
    return CDatabase::getMainCharacterDatabase()->getDataWithShopCategory(shopCategory).getShopCategory();
}

std::string CFoodData::getNumberText() const
{
    return isRainbow() ? std::string("No.???") : e2d::StringUtils::format("No.%u", no);
}

std::string CFoodData::getPriceText() const
{
    return formatWithCommas(price) + "G";
}

std::string CFoodData::getRarityStars() const
{
    std::string stars;
    for (std::uint32_t i = 0; i < rarity; ++i)
    {
        stars += "★";
    }
    return stars;
}

std::string CFoodData::getMPText() const
{
    // The stored value counts halves: 3 is shown as "1.5" and 4 as "2.0".
    return e2d::StringUtils::format("%.1f", static_cast<double>(static_cast<float>(mp) * 0.5f));
}

std::string CFoodData::getSaleStateLabel() const
{
    // Tested before the save part is asked, so a rainbow dish reads as not for sale whatever its
    // saved state.
    if (isRainbow())
    {
        return "【贩卖不可】";
    }
    switch (CSavedataUtility::getSavedataFood()->getSaleState(id))
    {
    case CSavedataFood::Unit::kSaleStateNew:
        return "【新菜单】";
    case CSavedataFood::Unit::kSaleStateRegular:
        return "【定番菜单】";
    case CSavedataFood::Unit::kSaleStateRevival:
        return "【复活菜单】";
    default:
        return "";
    }
}

std::string CFoodData::getSaleStateDescription() const
{
    if (isRainbow())
    {
        return "【贩卖不可】";
    }
    switch (CSavedataUtility::getSavedataFood()->getSaleState(id))
    {
    case CSavedataFood::Unit::kSaleStateNew:
        return "【新菜单】(贩卖速度2倍)";
    case CSavedataFood::Unit::kSaleStateRegular:
        return "【定番菜单】(贩卖速度普通)";
    case CSavedataFood::Unit::kSaleStateRevival:
        return "【复活菜单】(贩卖速度2倍)";
    default:
        return "";
    }
}

std::string CFoodData::getImageFileName() const
{
    return e2d::StringUtils::format("food_%u.png", id);
}

std::string CFoodData::getSmallImageFileName() const
{
    return e2d::StringUtils::format("food_%u_small.png", id);
}

std::string CFoodData::getEffectImageFileName() const
{
    return e2d::StringUtils::format("food_effect_%u_0.png", id);
}

std::vector<CFoodData> CDatabaseFood::getDataWithShopCategory(ShopCategory category) const
{
    return getDataWithShopCategoryAndTaste(category, CFoodData::kTasteNone);
}

std::vector<CFoodData> CDatabaseFood::getDataWithShopCategoryAndTaste(ShopCategory category,
                                                                      CFoodData::Taste taste) const
{
    return filterRows([=](const CFoodData& d) {
        return (category == 0 || d.shopCategory == category) && (taste == CFoodData::kTasteNone || d.hasTaste(taste));
    });
}

CFoodData CDatabaseFood::getDataWithStuffs(std::uint32_t baseStuffId,
                                           std::pair<std::uint32_t, std::uint32_t> stuffIds) const
{
    // The records were sorted the same way in parseData; without this, a pair given in ascending
    // order would never match.
    const auto wanted = sortedDescending(stuffIds);
    // A plain loop instead of findFirst, because a miss must give the failed dish and not the
    // default record named "invalid".
    for (const CFoodData& d : rows)
    {
        if (!d.isRainbow() && d.baseStuffId == baseStuffId && d.stuffIds == wanted)
        {
            return d;
        }
    }
    return getFailedFoodData();
}

CFoodData CDatabaseFood::getRainbowFoodData(ShopCategory category) const
{
    // A category without a rainbow dish gives the default record, with ID 0.
    return findFirst([category](const CFoodData& d) { return d.isRainbow() && d.shopCategory == category; });
}

CFoodData CDatabaseFood::getFailedFoodData() const
{
    // The ID and all numbers stay 0; only the name and text mark this as the failed dish.
    CFoodData failed;
    failed.name = "失败料理";
    failed.text = "这世上最难以想象的可怕料理。";
    return failed;
}

CFoodData CDatabaseFood::getWorldTreeLeafData() const
{
    // Built on request and not added to rows, so the filters and getAllData don't return this
    // record.
    CFoodData leaf;
    leaf.id = kWorldTreeLeafId;
    leaf.name = "世界树之叶";
    leaf.shopCategory = 0;
    return leaf;
}

void CDatabaseFood::parseData(std::vector<std::string> row)
{
    CFoodData d;
    d.id = csvcell::uint32(row, 0);
    d.no = csvcell::uint32(row, 1);
    d.rarity = csvcell::uint32(row, 2);
    d.name = csvcell::text(row, 3);
    d.shopCategory = csvcell::uint32(row, 5);
    d.tasteBits = csvcell::uint32(row, 8);
    d.baseStuffId = csvcell::uint32(row, 10);
    // getDataWithStuffs and getStuffCount both rely on this order, so any other code that fills
    // stuffIds must keep it.
    d.stuffIds = sortedDescending({csvcell::uint32(row, 12), csvcell::uint32(row, 14)});
    d.price = csvcell::uint32(row, 15);
    d.popularity = csvcell::uint32(row, 16);
    d.mp = csvcell::uint32(row, 17);
    d.unlockRank = csvcell::uint32(row, 18);
    d.unlockCost = csvcell::uint32(row, 19);
    d.quota = csvcell::uint32(row, 20);
    d.bonusValue = csvcell::uint32(row, 21);
    d.hint = csvcell::multiline(row, 22);
    d.text = csvcell::multiline(row, 23);
    d.tastingText = csvcell::multiline(row, 24);
    rows.push_back(d);
}

const char* CDatabaseFood::getCSVString() const
{
    return getMasterDataText("food_list");
}
