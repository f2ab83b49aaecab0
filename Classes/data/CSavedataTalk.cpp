/*
 * Keeps two flags for each talk topic, copies them to and from the save object and lists the
 * topics still to be played. The records come from the talk table at construction, and no later
 * call adds one.
 */
#include "data/CSavedataTalk.h"

#include "data/CDatabase.h"

// Needs the talk database filled beforehand; a topic absent now stays unknown to this object.
CSavedataTalk::CSavedataTalk()
{
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getAllData())
    {
        units_[talk.id].id = talk.id;
    }
}

void CSavedataTalk::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putBoolAt(object, unit.enabled, "enb", id);
        putBoolAt(object, unit.played, "ply", id);
    }
}

// Goes by the table's IDs, so saved flags of other topics are ignored.
void CSavedataTalk::readObject(const JsonObject& object)
{
    for (auto& [id, unit] : units_)
    {
        getBoolAt(object, &unit.enabled, "enb", id);
        getBoolAt(object, &unit.played, "ply", id);
    }
}

CSavedataTalk::Unit* CSavedataTalk::findUnit(std::uint32_t id)
{
    return findIn(units_, id);
}

void CSavedataTalk::setEnabled(std::uint32_t id, bool enabled)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->enabled, enabled);
    }
}

bool CSavedataTalk::isEnabled(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->enabled;
}

void CSavedataTalk::setPlayed(std::uint32_t id, bool played)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->played, played);
    }
}

bool CSavedataTalk::isPlayed(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->played;
}

std::vector<CSavedataTalk::Unit> CSavedataTalk::getUnplayedUnits() const
{
    // The map is sorted by ID, which gives the result its order. The units are copies; use
    // setPlayed to mark one.
    return copiesWhere(units_, [](const Unit& unit) { return unit.enabled && !unit.played; });
}
