/*
 * Keeps the state, the "new" mark and the waiting time of each order in a map filled from the
 * order table at construction. The setters change one value of one record and leave the others
 * alone, so a change of state does not touch the waiting time. Unknown IDs are ignored by setters
 * and read as a locked order that is not new and has no wait.
 */
#include "data/CSavedataOrder.h"

#include "data/CDatabase.h"

CSavedataOrder::CSavedataOrder()
{
    for (const COrderData& order : CDatabase::getOrderDatabase()->getAllData())
    {
        units_[order.id].id = order.id;
    }
}

void CSavedataOrder::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putUIntAt(object, unit.state, "sta", id);
        putBoolAt(object, unit.isNew, "new", id);
        putUIntAt(object, unit.waitTime, "wat", id);
    }
}

void CSavedataOrder::readObject(const JsonObject& object)
{
    // Reads only orders present in the table, with the keys of writeObject.
    for (auto& [id, unit] : units_)
    {
        getUIntAt(object, &unit.state, "sta", id);
        getBoolAt(object, &unit.isNew, "new", id);
        getUIntAt(object, &unit.waitTime, "wat", id);
    }
}

CSavedataOrder::Unit* CSavedataOrder::findUnit(std::uint32_t id)
{
    return findIn(units_, id);
}

std::uint32_t CSavedataOrder::getState(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr ? unit->state : Unit::kStateLocked;
}

void CSavedataOrder::setState(std::uint32_t id, std::uint32_t state)
{
    if (Unit* unit = findUnit(id))
    {
        // Stored as given, with no check of the value or of the step from the old state; the
        // caller must pass a valid one.
        assign(unit->state, state);
    }
}

bool CSavedataOrder::isNew(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->isNew;
}

void CSavedataOrder::setNew(std::uint32_t id, bool isNew)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->isNew, isNew);
    }
}

std::uint32_t CSavedataOrder::getWaitTime(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr ? unit->waitTime : 0;
}

void CSavedataOrder::setWaitTime(std::uint32_t id, std::uint32_t seconds)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->waitTime, seconds);
    }
}

void CSavedataOrder::subWaitTime(std::uint32_t id, std::uint32_t seconds)
{
    if (Unit* unit = findUnit(id))
    {
        // The floor keeps the unsigned time from wrapping: 10 seconds left minus 25 must not
        // become a huge wait.
        assign(unit->waitTime, flooredSub(unit->waitTime, seconds));
    }
}

bool CSavedataOrder::isOpened(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->isOpened();
}

bool CSavedataOrder::isCompleted(std::uint32_t id) const
{
    return getState(id) == Unit::kStateCompleted;
}

// Returns copies in a new vector, so a caller that wants to change a listed order passes its ID to
// the setters.
std::vector<CSavedataOrder::Unit> CSavedataOrder::getUnitsByState(std::uint32_t state) const
{
    return copiesWhere(units_, [state](const Unit& unit) { return unit.state == state; });
}

std::vector<CSavedataOrder::Unit> CSavedataOrder::getUnfinishedUnits() const
{
    // Everything short of completed is included, so locked orders are listed too.
    return copiesWhere(units_, [](const Unit& unit) { return unit.state != Unit::kStateCompleted; });
}
