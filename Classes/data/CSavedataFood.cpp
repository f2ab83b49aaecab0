/*
 * Keeps the player's record of each dish in a map that the constructor fills from the food table
 * and that no later method here extends, so the table must hold its rows before the object is
 * made. Saving and loading walk that map with the same keys, and the mutators change a record they
 * find and ignore an unknown ID. The cook count doubles as the mark that a dish is obtained, while
 * the sale count drives the changes of sale state. The book state also draws on the user, shop and
 * ingredient parts, reached through CSavedataUtility.
 */
#include "data/CSavedataFood.h"

#include "data/CDatabase.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUser.h"
#include "data/CSavedataUtility.h"

namespace {

constexpr std::uint32_t kFoodStockBound = 999;
constexpr std::uint32_t kSaleCountBound = 999;
constexpr std::uint32_t kCountBound = 99999999;
constexpr std::uint32_t kRegularSaleCount = 30;
// A float because it is scaled by the revival factor: a factor of 0.5 gives a threshold of 150
// sales.
constexpr float kRevivalSaleCount = 300.0f;

} // namespace

// The first match wins, so the order matters: a cooked dish is obtained whether or not its hint
// was opened, and an opened hint counts before rank, friendship and ingredients are looked at. A
// dish that passes those three checks is developable.
std::uint32_t CSavedataFood::Unit::getBookState() const
{
    if (cookCount != 0)
    {
        return kBookStateObtained;
    }
    if (hintOpened)
    {
        return kBookStateHintOpened;
    }
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(foodId);
    // Reaching the limit is enough: with an unlockRank of 5, rank 4 is locked and rank 5 goes on.
    // The friendship check below treats its limit the same way.
    if (CSavedataUtility::getSavedataUser()->getRank() < food.unlockRank)
    {
        return kBookStateLocked;
    }
    const CBasicStuffData base = CDatabase::getBasicStuffDatabase()->getDataWithID(food.baseStuffId);
    if (CSavedataUtility::getSavedataShop()->getFriendship(food.shopCategory) < base.condition)
    {
        return kBookStateLocked;
    }
    const CSavedataNeoStuff* stuffs = CSavedataUtility::getSavedataNeoStuff();
    for (const std::uint32_t stuffId : {food.stuffIds.first, food.stuffIds.second})
    {
        // An ID of 0 means the slot holds no ingredient and is skipped. Any other must have been
        // obtained at some time but need not be in stock, since isObtained reads the running
        // total.
        if (stuffId != 0 && !stuffs->isObtained(stuffId))
        {
            return kBookStateLocked;
        }
    }
    return kBookStateDevelopable;
}

CSavedataFood::CSavedataFood()
{
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getAllData())
    {
        // The index operator creates the record with its default values. The ID is stored inside
        // it too, because records are handed out as copies without their map key.
        units_[food.id].foodId = food.id;
    }
    // The loop cannot create this record, as the leaf has no row; without it the leaf's stock and
    // counts would be neither kept nor saved.
    units_[kWorldTreeLeafId].foodId = kWorldTreeLeafId;
}

void CSavedataFood::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putUIntAt(object, unit.stock, "stk", id);
        putUIntAt(object, unit.saleState, "sals", id);
        putUIntAt(object, unit.saleCount, "salc", id);
        putUIntAt(object, unit.cookCount, "get", id);
        putUIntAt(object, unit.soldCount, "selt", id);
        putUIntAt(object, unit.eatCount, "eat", id);
        putUIntAt(object, unit.cookTime, "tim", id);
        putBoolAt(object, unit.hintOpened, "hnt", id);
        putBoolAt(object, unit.bonusObtained, "bns", id);
        putBoolAt(object, unit.isNew, "new", id);
    }
}

// Visits only the records made by the constructor, so saved values of a dish that has left the
// table are not picked up. The key names must stay equal to those in writeObject.
void CSavedataFood::readObject(const JsonObject& object)
{
    for (auto& [id, unit] : units_)
    {
        getUIntAt(object, &unit.stock, "stk", id);
        getUIntAt(object, &unit.saleState, "sals", id);
        getUIntAt(object, &unit.saleCount, "salc", id);
        getUIntAt(object, &unit.cookCount, "get", id);
        getUIntAt(object, &unit.soldCount, "selt", id);
        getUIntAt(object, &unit.eatCount, "eat", id);
        getUIntAt(object, &unit.cookTime, "tim", id);
        getBoolAt(object, &unit.hintOpened, "hnt", id);
        getBoolAt(object, &unit.bonusObtained, "bns", id);
        getBoolAt(object, &unit.isNew, "new", id);
    }
}

CSavedataFood::Unit* CSavedataFood::findUnit(std::uint32_t foodId)
{
    return findIn(units_, foodId);
}

// Returns a copy, so changes to it do not reach the map. An unknown ID gives a default record,
// whose saleState is 1 and whose isNew is true; getSaleState and isNew therefore do their own
// lookup to report 0 and false.
CSavedataFood::Unit CSavedataFood::getUnit(std::uint32_t foodId) const
{
    const Unit* unit = findIn(units_, foodId);
    return unit != nullptr ? *unit : Unit();
}

std::vector<CSavedataFood::Unit> CSavedataFood::getObtainedUnits() const
{
    return copiesWhere(units_, [](const Unit& unit) { return unit.cookCount != 0; });
}

std::uint32_t CSavedataFood::getStock(std::uint32_t foodId) const
{
    return getUnit(foodId).stock;
}

void CSavedataFood::addStock(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        // With 990 in stock, adding 20 stores 999 and the excess is lost.
        assign(unit->stock, boundedAdd(unit->stock, n, kFoodStockBound));
    }
}

void CSavedataFood::subStock(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        // A plain unsigned subtraction would wrap: 3 minus 5 would give 4294967294.
        assign(unit->stock, flooredSub(unit->stock, n));
    }
}

void CSavedataFood::setSaleCount(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->saleCount, n < kSaleCountBound ? n : kSaleCountBound);
    }
}

void CSavedataFood::addSaleCount(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->saleCount, boundedAdd(unit->saleCount, n, kSaleCountBound));
    }
}

std::uint32_t CSavedataFood::getSaleState(std::uint32_t foodId) const
{
    const Unit* unit = findIn(units_, foodId);
    return unit != nullptr ? unit->saleState : 0;
}

// Takes at most one step per call and leaves the sale count as it is. A caller that wants the next
// stage counted from zero has to reset it with setSaleCount; otherwise a dish revived at 300 sales
// already meets the limit of 30 and turns regular on the next call.
bool CSavedataFood::updateSaleState(std::uint32_t foodId)
{
    Unit* unit = findUnit(foodId);
    if (unit == nullptr)
    {
        return false;
    }
    if (unit->saleState == Unit::kSaleStateRegular)
    {
        const float product = CSavedataUtility::getRevivalFactor() * kRevivalSaleCount;
        // A negative product (a revival level past 20) is no threshold at all.
        const std::uint32_t threshold = product > 0.0f ? static_cast<std::uint32_t>(product) : 0;
        if (unit->saleCount < threshold)
        {
            return false;
        }
        assign(unit->saleState, Unit::kSaleStateRevival);
        unit->isNew = true;
        return true;
    }
    // Reached by new and revived dishes alike: 29 sales change nothing, 30 make the dish regular.
    if (unit->saleCount < kRegularSaleCount)
    {
        return false;
    }
    assign(unit->saleState, Unit::kSaleStateRegular);
    return true;
}

void CSavedataFood::addCookCount(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->cookCount, boundedAdd(unit->cookCount, n, kCountBound));
    }
}

void CSavedataFood::addSoldCount(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->soldCount, boundedAdd(unit->soldCount, n, kCountBound));
    }
}

void CSavedataFood::addEatCount(std::uint32_t foodId, std::uint32_t n)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->eatCount, boundedAdd(unit->eatCount, n, kCountBound));
    }
}

std::uint32_t CSavedataFood::getEatCount(std::uint32_t foodId) const
{
    return getUnit(foodId).eatCount;
}

bool CSavedataFood::isObtained(std::uint32_t foodId) const
{
    return getUnit(foodId).cookCount != 0;
}

void CSavedataFood::setCookTime(std::uint32_t foodId, std::uint32_t time)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->cookTime, time);
    }
}

void CSavedataFood::setHintOpened(std::uint32_t foodId, bool opened)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->hintOpened, opened);
    }
}

bool CSavedataFood::isBonusObtained(std::uint32_t foodId) const
{
    return getUnit(foodId).bonusObtained;
}

void CSavedataFood::setBonusObtained(std::uint32_t foodId, bool obtained)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->bonusObtained, obtained);
    }
}

bool CSavedataFood::isNew(std::uint32_t foodId) const
{
    const Unit* unit = findIn(units_, foodId);
    return unit != nullptr && unit->isNew;
}

void CSavedataFood::setNew(std::uint32_t foodId, bool isNew)
{
    if (Unit* unit = findUnit(foodId))
    {
        assign(unit->isNew, isNew);
    }
}

std::uint32_t CSavedataFood::getBookState(std::uint32_t foodId) const
{
    const Unit* unit = findIn(units_, foodId);
    return unit != nullptr ? unit->getBookState() : Unit::kBookStateLocked;
}

std::uint32_t CSavedataFood::getTotalCookCount() const
{
    return sumOver(units_, &Unit::cookCount);
}

std::uint32_t CSavedataFood::getTotalEatCount() const
{
    return sumOver(units_, &Unit::eatCount);
}

std::uint32_t CSavedataFood::getTotalSoldCount() const
{
    return sumOver(units_, &Unit::soldCount);
}

std::uint32_t CSavedataFood::getBonusCount() const
{
    // Counts by collecting the matching records and taking the size, so each call copies them.
    return static_cast<std::uint32_t>(copiesWhere(units_, [](const Unit& unit) { return unit.bonusObtained; }).size());
}

std::uint32_t CSavedataFood::getObtainedCount() const
{
    const CDatabaseFood* foods = CDatabase::getFoodDatabase();
    return static_cast<std::uint32_t>(copiesWhere(units_, [foods](const Unit& unit) {
                                          // The leaf is ruled out first, so the short circuit
                                          // keeps its ID, which has no row, from being looked up
                                          // in the food table. Uncooked dishes are dropped before
                                          // the lookup as well.
                                          return unit.foodId != kWorldTreeLeafId && unit.cookCount != 0 &&
                                                 !foods->getDataWithID(unit.foodId).isRainbow();
                                      }).size());
}
