#include "data/CSavedataUpgrade.h"

#include "common/CommonDefines.h"
#include "data/CDatabase.h"

CSavedataUpgrade::CSavedataUpgrade()
{
    for (const CUpgradeData& upgrade : CDatabase::getUpgradeDatabase()->getAllData())
    {
        units_[upgrade.id].kind = upgrade.id;
    }
}

CSavedataUpgrade::Unit* CSavedataUpgrade::findUnit(std::uint32_t kind)
{
    const auto found = units_.find(kind);
    return found != units_.end() ? &found->second : nullptr;
}

std::uint32_t CSavedataUpgrade::getLevel(std::uint32_t kind) const
{
    const auto found = units_.find(kind);
    return found != units_.end() ? found->second.level : 0;
}

void CSavedataUpgrade::addLevel(std::uint32_t kind, std::uint32_t n)
{
    if (Unit* unit = findUnit(kind))
    {
        unit->level += n;
        markDirty();
    }
}
