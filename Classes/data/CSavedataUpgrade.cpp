/*
 * Keeps one level per kind of the upgrade table. The constructor creates the entries, and saving
 * and loading then walk those entries, so a saved level for a kind outside the table is ignored.
 */
#include "data/CSavedataUpgrade.h"

#include "data/CDatabase.h"

CSavedataUpgrade::CSavedataUpgrade()
{
    for (const CUpgradeData& upgrade : CDatabase::getUpgradeDatabase()->getAllData())
    {
        units_[upgrade.id].kind = upgrade.id;
    }
}

void CSavedataUpgrade::writeObject(JsonObject& object) const
{
    for (const auto& [kind, unit] : units_)
    {
        putUIntAt(object, unit.level, "lv", kind);
    }
}

void CSavedataUpgrade::readObject(const JsonObject& object)
{
    for (auto& [kind, unit] : units_)
    {
        // Passes the address of the live level inside the map entry, so loading creates no new
        // entries.
        getUIntAt(object, &unit.level, "lv", kind);
    }
}

CSavedataUpgrade::Unit* CSavedataUpgrade::findUnit(std::uint32_t kind)
{
    return findIn(units_, kind);
}

std::uint32_t CSavedataUpgrade::getLevel(std::uint32_t kind) const
{
    const Unit* unit = findIn(units_, kind);
    return unit != nullptr ? unit->level : 0;
}

void CSavedataUpgrade::addLevel(std::uint32_t kind, std::uint32_t n)
{
    if (Unit* unit = findUnit(kind))
    {
        assign(unit->level, unit->level + n);
    }
}
