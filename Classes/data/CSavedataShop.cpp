/*
 * Keeps the sale state of the six shop cars and copies it to and from the save object. The
 * constructor fixes the set of shop IDs in units_; saving, loading and the totals walk that map.
 * Single fields are read through read and edited through change, which marks the data dirty after
 * the edit; both look the shop up first, so an unknown ID changes nothing. The dish and sales
 * target rules sit in Unit and FoodSet and work on one record, with CSavedataUtility telling how
 * many of a dish can be made. The two auto-sale times stand outside the shops and are set through
 * assign.
 */
#include "data/CSavedataShop.h"

#include "core/Log.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"

namespace {

// Shared ceiling of cp and friendshipPoint; changing it moves both.
constexpr std::uint32_t kPointBound = 9999;
constexpr std::uint32_t kFriendshipBound = 10;

} // namespace

// Both tests come before the lookup, so CSavedataUtility is not asked about food 0 or a closed
// slot. A closed slot may still hold a food ID: it counts as 0 here, while getFoodIds lists it.
std::uint32_t CSavedataShop::Unit::FoodSet::getCookableCount() const
{
    if (!opened || foodId == 0)
    {
        return 0;
    }
    return CSavedataUtility::getCookableCount(foodId);
}

// Empty slots are skipped, so a position in the result is not a slot number: slots holding 0, 7,
// 0, 9, 0, 0 give 7, 9. A food placed in two slots appears twice.
std::vector<std::uint32_t> CSavedataShop::Unit::getFoodIds() const
{
    std::vector<std::uint32_t> ids;
    for (const FoodSet& slot : foodSets)
    {
        if (slot.foodId != 0)
        {
            ids.push_back(slot.foodId);
        }
    }
    return ids;
}

// Draws from a list of the servable slot numbers instead of from all six, so a single draw is
// enough. With slots 0, 2 and 5 servable the list is 0, 2, 5, and a draw of 1 returns slot 2.
int CSavedataShop::Unit::pickServableSlot() const
{
    std::vector<int> servable;
    for (std::size_t i = 0; i < foodSets.size(); ++i)
    {
        if (foodSets[i].getCookableCount() != 0)
        {
            servable.push_back(static_cast<int>(i));
        }
    }
    // Must come before the draw: for an empty list the upper bound would be -1 and there would be
    // no element to return.
    if (servable.empty())
    {
        return -1;
    }
    return servable[static_cast<std::size_t>(randomInt(0, static_cast<int>(servable.size()) - 1))];
}

// Counts a slot once it is opened, whether or not it holds a dish.
std::uint32_t CSavedataShop::Unit::getOpenSlotCount() const
{
    std::uint32_t count = 0;
    for (const FoodSet& slot : foodSets)
    {
        count += slot.opened ? 1 : 0;
    }
    return count;
}

// Stops at the first slot that can still sell. A shop with no open slot, or whose open slots hold
// no dish, also counts as sold out, because each such slot reports 0.
bool CSavedataShop::Unit::isSoldOut() const
{
    for (const FoodSet& slot : foodSets)
    {
        if (slot.getCookableCount() != 0)
        {
            return false;
        }
    }
    return true;
}

// Only the first target decides whether a mission is set, so index 0 has to be filled for the
// mission to show as open. Reaching the targets does not close it; missionCleared does.
bool CSavedataShop::Unit::isMissionOpen() const
{
    return missionSets[0].foodId != 0 && !missionCleared;
}

// Both targets must be set and reached. With targets of 5 and 3, sales of 5 and 2 give false, 5
// and 3 give true. Without the foodId test an unset target, with 0 sold of 0, would pass as
// reached.
bool CSavedataShop::Unit::isMissionAchieved() const
{
    for (const MissionSet& mission : missionSets)
    {
        if (mission.foodId == 0 || mission.soldCount < mission.targetCount)
        {
            return false;
        }
    }
    return true;
}

// Creates the records up front. The index operator inserts a default Unit, whose shopId is 0 until
// it is set here. No other method here inserts into units_, so the map keeps the IDs 1 to 6.
CSavedataShop::CSavedataShop()
{
    for (std::uint32_t shopId = 1; shopId <= kShopCount; ++shopId)
    {
        units_[shopId].shopId = shopId;
    }
}

// Each key and its type must have a match in readObject, or the value does not come back on load.
// shopId needs no entry, since the constructor sets it from the map key.
void CSavedataShop::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putUIntAt(object, unit.cp, "cp", id);
        putUIntAt(object, unit.friendship, "fr", id);
        putUIntAt(object, unit.friendshipPoint, "fp", id);
        putUIntAt(object, unit.fstm, "fstm", id);
        putUIntAt(object, unit.dailyCategory, "dc", id);
        putUIntAt(object, unit.dailyTaste, "dt", id);
        putUIntAt(object, unit.feverPoint, "fvp", id);
        putUIntAt(object, unit.feverSaleCount, "fsct", id);
        putBoolAt(object, unit.fever, "fflg", id);
        putFloatAt(object, "fvti", id, unit.fvti);
        putUIntAt(object, unit.missionBonus, "mbns", id);
        putBoolAt(object, unit.missionNew, "mnw", id);
        putBoolAt(object, unit.missionCleared, "mcl", id);
        // A slot value is told apart by two numbers: the slot index goes into the key through
        // indexedKey, and the shop ID is passed beside it. Both are needed to separate the 6 x 6 =
        // 36 slots.
        for (std::uint32_t i = 0; i < Unit::kFoodSetCount; ++i)
        {
            const Unit::FoodSet& slot = unit.foodSets[i];
            putUIntAt(object, slot.foodId, indexedKey("fid", i), id);
            putUIntAt(object, slot.visitCount, indexedKey("fct", i), id);
            putUIntAt(object, slot.uncollected, indexedKey("fas", i), id);
            putBoolAt(object, slot.opened, indexedKey("ful", i), id);
        }
        for (std::uint32_t j = 0; j < Unit::kMissionSetCount; ++j)
        {
            const Unit::MissionSet& mission = unit.missionSets[j];
            putUIntAt(object, mission.foodId, indexedKey("mfd", j), id);
            putUIntAt(object, mission.targetCount, indexedKey("mnm", j), id);
            putUIntAt(object, mission.soldCount, indexedKey("msl", j), id);
        }
        putUIntAt(object, unit.questCount, "lqt", id);
        putUIntAt(object, unit.bonusEventCount, "lbs", id);
        putUIntAt(object, unit.visitorCount, "lvt", id);
        putUIntAt(object, unit.salesTotal, "lss", id);
        putUIntAt(object, unit.daySales, "lts", id);
        putUIntAt(object, unit.missionCount, "lms", id);
        putUIntAt(object, unit.feverCount, "lfv", id);
    }
    // These belong to no shop, so they are written once, after the loop, under keys without an ID.
    putUInt(object, autoSaleStart_, "ass");
    putUInt(object, autoSaleFinish_, "asf");
}

// Walks the records made by the constructor, not the entries of the object, so an entry for
// another shop ID is not looked up. Values go straight into the fields, without change and its
// dirty mark.
void CSavedataShop::readObject(const JsonObject& object)
{
    for (auto& [id, unit] : units_)
    {
        getUIntAt(object, &unit.cp, "cp", id);
        getUIntAt(object, &unit.friendship, "fr", id);
        getUIntAt(object, &unit.friendshipPoint, "fp", id);
        getUIntAt(object, &unit.fstm, "fstm", id);
        getUIntAt(object, &unit.dailyCategory, "dc", id);
        getUIntAt(object, &unit.dailyTaste, "dt", id);
        getUIntAt(object, &unit.feverPoint, "fvp", id);
        getUIntAt(object, &unit.feverSaleCount, "fsct", id);
        getBoolAt(object, &unit.fever, "fflg", id);
        getFloatAt(object, &unit.fvti, "fvti", id);
        getUIntAt(object, &unit.missionBonus, "mbns", id);
        getBoolAt(object, &unit.missionNew, "mnw", id);
        getBoolAt(object, &unit.missionCleared, "mcl", id);
        // The limit and keys mirror the loop in writeObject; a change to kFoodSetCount alters
        // which keys both of them use.
        for (std::uint32_t i = 0; i < Unit::kFoodSetCount; ++i)
        {
            Unit::FoodSet& slot = unit.foodSets[i];
            getUIntAt(object, &slot.foodId, indexedKey("fid", i), id);
            getUIntAt(object, &slot.visitCount, indexedKey("fct", i), id);
            getUIntAt(object, &slot.uncollected, indexedKey("fas", i), id);
            getBoolAt(object, &slot.opened, indexedKey("ful", i), id);
        }
        for (std::uint32_t j = 0; j < Unit::kMissionSetCount; ++j)
        {
            Unit::MissionSet& mission = unit.missionSets[j];
            getUIntAt(object, &mission.foodId, indexedKey("mfd", j), id);
            getUIntAt(object, &mission.targetCount, indexedKey("mnm", j), id);
            getUIntAt(object, &mission.soldCount, indexedKey("msl", j), id);
        }
        getUIntAt(object, &unit.questCount, "lqt", id);
        getUIntAt(object, &unit.bonusEventCount, "lbs", id);
        getUIntAt(object, &unit.visitorCount, "lvt", id);
        getUIntAt(object, &unit.salesTotal, "lss", id);
        getUIntAt(object, &unit.daySales, "lts", id);
        getUIntAt(object, &unit.missionCount, "lms", id);
        getUIntAt(object, &unit.feverCount, "lfv", id);
    }
    getUInt(object, &autoSaleStart_, "ass");
    getUInt(object, &autoSaleFinish_, "asf");
}

std::uint32_t CSavedataShop::getAutoSaleStart() const
{
    return autoSaleStart_;
}
void CSavedataShop::setAutoSaleStart(std::uint32_t time)
{
    assign(autoSaleStart_, time);
}
// Works through the virtual getter and setter instead of the field, so a subclass that overrides
// those also governs this method. The other add and sub methods of the two times do the same.
void CSavedataShop::addAutoSaleStart(std::uint32_t n)
{
    setAutoSaleStart(getAutoSaleStart() + n);
}
void CSavedataShop::subAutoSaleStart(std::uint32_t n)
{
    // Stops at 0 instead of wrapping: a start of 100 less 150 becomes 0, the value that means no
    // offline sale runs.
    setAutoSaleStart(flooredSub(getAutoSaleStart(), n));
}
std::uint32_t CSavedataShop::getAutoSaleFinish() const
{
    return autoSaleFinish_;
}
void CSavedataShop::setAutoSaleFinish(std::uint32_t time)
{
    assign(autoSaleFinish_, time);
}
void CSavedataShop::addAutoSaleFinish(std::uint32_t n)
{
    setAutoSaleFinish(getAutoSaleFinish() + n);
}
void CSavedataShop::subAutoSaleFinish(std::uint32_t n)
{
    setAutoSaleFinish(flooredSub(getAutoSaleFinish(), n));
}

// The one path by which the setters below edit a shop. The template is defined in this source file
// and not in the header, so it can be used only from here.
template <typename Change> void CSavedataShop::change(ShopCategory shopId, Change change)
{
    if (Unit* unit = findUnit(shopId))
    {
        // The name means the parameter here, which hides the method. It gets the stored record by
        // reference, so the edit lands in units_. The mark follows even when the new value equals
        // the old one.
        change(*unit);
        markDirty();
    }
}

// Takes a pointer to a member, so one body serves both number and flag fields; Field is deduced
// from it, and Field() gives 0 or false for an unknown shop.
template <typename Field> Field CSavedataShop::read(ShopCategory shopId, Field Unit::*field) const
{
    const Unit* unit = findIn(units_, shopId);
    return unit != nullptr ? unit->*field : Field();
}

// Hands out the stored record itself. A write through the pointer takes effect at once but does
// not go through change, so it sets no dirty mark by itself.
CSavedataShop::Unit* CSavedataShop::findUnit(ShopCategory shopId)
{
    return findIn(units_, shopId);
}

// Returns a copy, so edits to it do not reach the store. For an unknown shop it is a default Unit
// and not all zeros: friendship is 1 and fstm is 10, while getFriendship reads 0 for the same ID.
CSavedataShop::Unit CSavedataShop::getUnit(ShopCategory shopId) const
{
    const Unit* unit = findIn(units_, shopId);
    return unit != nullptr ? *unit : Unit();
}

std::uint32_t CSavedataShop::getCP(ShopCategory shopId) const
{
    return read(shopId, &Unit::cp);
}
void CSavedataShop::addCP(ShopCategory shopId, std::uint32_t n)
{
    // The sum is held at the bound: 9990 plus 20 gives 9999.
    change(shopId, [n](Unit& unit) { unit.cp = boundedAdd(unit.cp, n, kPointBound); });
}
void CSavedataShop::subCP(ShopCategory shopId, std::uint32_t n)
{
    // Taking 50 from 30 leaves 0. The caller is not told of the shortfall, so it has to compare
    // with getCP first if the full price matters.
    change(shopId, [n](Unit& unit) { unit.cp = flooredSub(unit.cp, n); });
}

std::uint32_t CSavedataShop::getFriendship(ShopCategory shopId) const
{
    return read(shopId, &Unit::friendship);
}
void CSavedataShop::addFriendship(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.friendship = boundedAdd(unit.friendship, n, kFriendshipBound); });
}

std::uint32_t CSavedataShop::getFriendshipPoint(ShopCategory shopId) const
{
    return read(shopId, &Unit::friendshipPoint);
}
void CSavedataShop::setFriendshipPoint(ShopCategory shopId, std::uint32_t n)
{
    // Replaces the value, so it clamps n itself: 12000 is stored as 9999.
    change(shopId, [n](Unit& unit) { unit.friendshipPoint = n < kPointBound ? n : kPointBound; });
}
void CSavedataShop::addFriendshipPoint(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.friendshipPoint = boundedAdd(unit.friendshipPoint, n, kPointBound); });
}

// There is no single getter for this field; it is read through getUnit or findUnit.
void CSavedataShop::setDailyCategory(ShopCategory shopId, std::uint32_t category)
{
    change(shopId, [category](Unit& unit) { unit.dailyCategory = category; });
}
std::uint32_t CSavedataShop::getDailyTaste(ShopCategory shopId) const
{
    return read(shopId, &Unit::dailyTaste);
}
void CSavedataShop::setDailyTaste(ShopCategory shopId, std::uint32_t taste)
{
    change(shopId, [taste](Unit& unit) { unit.dailyTaste = taste; });
}

std::uint32_t CSavedataShop::getBonusWaitCount(ShopCategory shopId) const
{
    return read(shopId, &Unit::bonusWaitCount);
}
void CSavedataShop::setBonusWaitCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.bonusWaitCount = n; });
}
void CSavedataShop::addBonusWaitCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.bonusWaitCount += n; });
}

std::uint32_t CSavedataShop::getFeverPoint(ShopCategory shopId) const
{
    return read(shopId, &Unit::feverPoint);
}
void CSavedataShop::setFeverPoint(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.feverPoint = n; });
}
// Adds with no ceiling, unlike cp and friendshipPoint, so a limit on fever points has to come from
// the caller.
void CSavedataShop::addFeverPoint(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.feverPoint += n; });
}
std::uint32_t CSavedataShop::getFeverSaleCount(ShopCategory shopId) const
{
    return read(shopId, &Unit::feverSaleCount);
}
void CSavedataShop::setFeverSaleCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.feverSaleCount = n; });
}
void CSavedataShop::addFeverSaleCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.feverSaleCount += n; });
}
bool CSavedataShop::isFever(ShopCategory shopId) const
{
    return read(shopId, &Unit::fever);
}
// Changes the flag alone. feverPoint, feverSaleCount and feverCount keep their values and need
// calls of their own.
void CSavedataShop::setFever(ShopCategory shopId, bool fever)
{
    change(shopId, [fever](Unit& unit) { unit.fever = fever; });
}

std::uint32_t CSavedataShop::getMissionBonus(ShopCategory shopId) const
{
    return read(shopId, &Unit::missionBonus);
}
void CSavedataShop::setMissionBonus(ShopCategory shopId, std::uint32_t eggs)
{
    change(shopId, [eggs](Unit& unit) { unit.missionBonus = eggs; });
}
void CSavedataShop::setMissionNew(ShopCategory shopId, bool isNew)
{
    change(shopId, [isNew](Unit& unit) { unit.missionNew = isNew; });
}
bool CSavedataShop::isMissionCleared(ShopCategory shopId) const
{
    return read(shopId, &Unit::missionCleared);
}
// This flag closes the mission for isMissionOpen. It is not derived from isMissionAchieved, so the
// caller has to set it.
void CSavedataShop::setMissionCleared(ShopCategory shopId, bool cleared)
{
    change(shopId, [cleared](Unit& unit) { unit.missionCleared = cleared; });
}

CSavedataShop::Unit::MissionSet CSavedataShop::getMissionSet(ShopCategory shopId, std::size_t index) const
{
    const Unit* unit = findIn(units_, shopId);
    // The null test and the index test both run before the array is touched. The result is a copy;
    // changes go back through setMissionSet.
    return unit != nullptr && index < Unit::kMissionSetCount ? unit->missionSets[index] : Unit::MissionSet();
}

void CSavedataShop::setMissionSet(ShopCategory shopId, std::size_t index, const Unit::MissionSet& mission)
{
    // Checked before change is called, so a bad index neither writes past the array nor marks the
    // data dirty.
    if (index >= Unit::kMissionSetCount)
    {
        e2d::log("CSavedataShop: no sales target %zu", index);
        return;
    }
    // Capturing mission by reference works because change runs the lambda before it returns; a
    // delayed call would need a copy.
    change(shopId, [index, &mission](Unit& unit) { unit.missionSets[index] = mission; });
}

CSavedataShop::Unit::FoodSet CSavedataShop::getFoodSet(ShopCategory shopId, std::size_t slot) const
{
    const Unit* unit = findIn(units_, shopId);
    return unit != nullptr && slot < Unit::kFoodSetCount ? unit->foodSets[slot] : Unit::FoodSet();
}

// Replaces the whole slot, counters and opened flag included. To alter one field, take the slot
// from getFoodSet, edit the copy and pass it back; a fresh FoodSet with only a foodId would close
// the slot.
void CSavedataShop::setFoodSet(ShopCategory shopId, std::size_t slot, const Unit::FoodSet& foodSet)
{
    if (slot >= Unit::kFoodSetCount)
    {
        e2d::log("CSavedataShop: no dish slot %zu", slot);
        return;
    }
    change(shopId, [slot, &foodSet](Unit& unit) { unit.foodSets[slot] = foodSet; });
}

// Unlike getPlacedFoodIds, this ignores closed slots. Pass a real food ID: an open empty slot
// holds 0 and would match 0.
bool CSavedataShop::isFoodPlaced(ShopCategory shopId, std::uint32_t foodId) const
{
    const Unit* unit = findIn(units_, shopId);
    if (unit == nullptr)
    {
        return false;
    }
    for (const Unit::FoodSet& slot : unit->foodSets)
    {
        if (slot.opened && slot.foodId == foodId)
        {
            return true;
        }
    }
    return false;
}

std::vector<std::uint32_t> CSavedataShop::getPlacedFoodIds(ShopCategory shopId) const
{
    // An unknown shop gives an empty list, because the default Unit from getUnit has no dish in
    // its slots.
    return getUnit(shopId).getFoodIds();
}

std::uint32_t CSavedataShop::getQuestCount(ShopCategory shopId) const
{
    return read(shopId, &Unit::questCount);
}
void CSavedataShop::addQuestCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.questCount += n; });
}
std::uint32_t CSavedataShop::getBonusEventCount(ShopCategory shopId) const
{
    return read(shopId, &Unit::bonusEventCount);
}
void CSavedataShop::addBonusEventCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.bonusEventCount += n; });
}
void CSavedataShop::addVisitorCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.visitorCount += n; });
}
std::uint32_t CSavedataShop::getSalesTotal(ShopCategory shopId) const
{
    return read(shopId, &Unit::salesTotal);
}
void CSavedataShop::addSalesTotal(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.salesTotal += n; });
}
// The day's figure can be set as well as added to, which allows a reset; the running totals around
// it only have add methods.
void CSavedataShop::setDaySales(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.daySales = n; });
}
void CSavedataShop::addDaySales(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.daySales += n; });
}
void CSavedataShop::addMissionCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.missionCount += n; });
}
void CSavedataShop::addFeverCount(ShopCategory shopId, std::uint32_t n)
{
    change(shopId, [n](Unit& unit) { unit.feverCount += n; });
}

// Added up from the shop records on every call, as are the totals below; no sum is stored that
// could fall out of step.
std::uint32_t CSavedataShop::getTotalQuestCount() const
{
    return sumOver(units_, &Unit::questCount);
}
std::uint32_t CSavedataShop::getTotalBonusEventCount() const
{
    return sumOver(units_, &Unit::bonusEventCount);
}
std::uint32_t CSavedataShop::getTotalVisitorCount() const
{
    return sumOver(units_, &Unit::visitorCount);
}
std::uint32_t CSavedataShop::getTotalSales() const
{
    return sumOver(units_, &Unit::salesTotal);
}
std::uint32_t CSavedataShop::getTotalDaySales() const
{
    return sumOver(units_, &Unit::daySales);
}
std::uint32_t CSavedataShop::getTotalMissionCount() const
{
    return sumOver(units_, &Unit::missionCount);
}
std::uint32_t CSavedataShop::getTotalFeverCount() const
{
    return sumOver(units_, &Unit::feverCount);
}
