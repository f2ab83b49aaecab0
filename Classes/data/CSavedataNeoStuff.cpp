/*
 * Tracks the stock and the running total of each ingredient in a map filled from the ingredient
 * table at construction. The two numbers move separately: stock goes up and down, while the total
 * decides whether an ingredient counts as obtained. A caller that hands out ingredients therefore
 * has to call both addStock and addObtainedTotal.
 */
#include "data/CSavedataNeoStuff.h"

#include "data/CDatabase.h"

namespace {
constexpr std::uint32_t kStuffStockBound = 999;
constexpr std::uint32_t kStuffTotalBound = 99999999;
} // namespace

CSavedataNeoStuff::CSavedataNeoStuff()
{
    for (const CNeoStuffData& stuff : CDatabase::getNeoStuffDatabase()->getAllData())
    {
        units_[stuff.id].id = stuff.id;
    }
}

void CSavedataNeoStuff::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putUIntAt(object, unit.stock, "stk", id);
        putUIntAt(object, unit.obtainedTotal, "get", id);
        putBoolAt(object, unit.isNew, "new", id);
    }
}

void CSavedataNeoStuff::readObject(const JsonObject& object)
{
    // Only IDs from the table are read, under the key names that writeObject uses.
    for (auto& [id, unit] : units_)
    {
        getUIntAt(object, &unit.stock, "stk", id);
        getUIntAt(object, &unit.obtainedTotal, "get", id);
        getBoolAt(object, &unit.isNew, "new", id);
    }
}

CSavedataNeoStuff::Unit* CSavedataNeoStuff::findUnit(std::uint32_t id)
{
    return findIn(units_, id);
}

std::uint32_t CSavedataNeoStuff::getStock(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr ? unit->stock : 0;
}

void CSavedataNeoStuff::addStock(std::uint32_t id, std::uint32_t n)
{
    if (Unit* unit = findUnit(id))
    {
        // Reaching the stock limit does not hold back the total: 995 plus 10 leaves 999 in stock,
        // while addObtainedTotal can still count all 10.
        assign(unit->stock, boundedAdd(unit->stock, n, kStuffStockBound));
    }
}

void CSavedataNeoStuff::subStock(std::uint32_t id, std::uint32_t n)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->stock, flooredSub(unit->stock, n));
    }
}

std::uint32_t CSavedataNeoStuff::getObtainedTotal(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr ? unit->obtainedTotal : 0;
}

void CSavedataNeoStuff::addObtainedTotal(std::uint32_t id, std::uint32_t n)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->obtainedTotal, boundedAdd(unit->obtainedTotal, n, kStuffTotalBound));
    }
}

// Stays true after the stock is used up, since subStock leaves the total alone. The book state of
// a dish relies on this when it checks its ingredients.
bool CSavedataNeoStuff::isObtained(std::uint32_t id) const
{
    return getObtainedTotal(id) != 0;
}

void CSavedataNeoStuff::setNew(std::uint32_t id, bool isNew)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->isNew, isNew);
    }
}

std::uint32_t CSavedataNeoStuff::getObtainedCount() const
{
    return static_cast<std::uint32_t>(
        copiesWhere(units_, [](const Unit& unit) { return unit.obtainedTotal != 0; }).size());
}
