/*
 * Tracks one cleared flag per mission in a map filled from the mission table at construction.
 * Loading, saving and counting walk that map, so the table must have its rows before the object is
 * made.
 */
#include "data/CSavedataMission.h"

#include "data/CDatabase.h"

CSavedataMission::CSavedataMission()
{
    for (const CMissionData& mission : CDatabase::getMissionDatabase()->getAllData())
    {
        units_[mission.id].id = mission.id;
    }
}

void CSavedataMission::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putBoolAt(object, unit.cleared, "c", id);
    }
}

void CSavedataMission::readObject(const JsonObject& object)
{
    // Flags are read only for missions in the table; saved entries for other IDs are not picked
    // up.
    for (auto& [id, unit] : units_)
    {
        getBoolAt(object, &unit.cleared, "c", id);
    }
}

CSavedataMission::Unit* CSavedataMission::findUnit(std::uint32_t id)
{
    return findIn(units_, id);
}

void CSavedataMission::setCleared(std::uint32_t id, bool cleared)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->cleared, cleared);
    }
}

bool CSavedataMission::isCleared(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->cleared;
}

// Copies, so clearing a mission has to go through setCleared. An unknown ID reads as uncleared in
// isCleared but does not appear here.
std::vector<CSavedataMission::Unit> CSavedataMission::getUnclearedUnits() const
{
    return copiesWhere(units_, [](const Unit& unit) { return !unit.cleared; });
}

std::uint32_t CSavedataMission::getClearedCount() const
{
    return static_cast<std::uint32_t>(copiesWhere(units_, [](const Unit& unit) { return unit.cleared; }).size());
}
