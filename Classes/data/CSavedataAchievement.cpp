/*
 * Keeps one cleared flag per achievement, with the set of records fixed at construction from the
 * achievement table. Saving and loading both walk that set instead of the JSON, so a stored flag
 * for an ID outside the table is ignored on load and absent from the next save. The list getters
 * hand out copies, so changes go through setCleared.
 */
#include "data/CSavedataAchievement.h"

#include "data/CDatabase.h"

CSavedataAchievement::CSavedataAchievement()
{
    for (const CAchievementData& achievement : CDatabase::getAchievementDatabase()->getAllData())
    {
        units_[achievement.id].id = achievement.id;
    }
}

void CSavedataAchievement::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putBoolAt(object, unit.cleared, "cleared", id);
    }
}

void CSavedataAchievement::readObject(const JsonObject& object)
{
    // An achievement with no stored key, such as "cleared_7" for ID 7, keeps the flag it already
    // holds.
    for (auto& [id, unit] : units_)
    {
        getBoolAt(object, &unit.cleared, "cleared", id);
    }
}

// Writing through the returned pointer does not mark the part dirty; setCleared does.
CSavedataAchievement::Unit* CSavedataAchievement::findUnit(std::uint32_t id)
{
    return findIn(units_, id);
}

void CSavedataAchievement::setCleared(std::uint32_t id, bool cleared)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->cleared, cleared);
    }
}

bool CSavedataAchievement::isCleared(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->cleared;
}

std::vector<CSavedataAchievement::Unit> CSavedataAchievement::getUnits() const
{
    return copiesWhere(units_, [](const Unit&) { return true; });
}

std::vector<CSavedataAchievement::Unit> CSavedataAchievement::getClearedUnits() const
{
    return copiesWhere(units_, [](const Unit& unit) { return unit.cleared; });
}

std::vector<CSavedataAchievement::Unit> CSavedataAchievement::getUnclearedUnits() const
{
    return copiesWhere(units_, [](const Unit& unit) { return !unit.cleared; });
}

std::uint32_t CSavedataAchievement::getUnitCount() const
{
    return static_cast<std::uint32_t>(units_.size());
}

std::uint32_t CSavedataAchievement::getClearedCount() const
{
    return static_cast<std::uint32_t>(getClearedUnits().size());
}
