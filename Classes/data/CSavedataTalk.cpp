#include "data/CSavedataTalk.h"

#include "common/CommonDefines.h"
#include "data/CDatabase.h"

CSavedataTalk::CSavedataTalk()
{
    for (const CTalkData& talk : CDatabase::getTalkDatabase()->getAllData())
    {
        units_[talk.id].id = talk.id;
    }
}

CSavedataTalk::Unit* CSavedataTalk::findUnit(std::uint32_t id)
{
    const auto found = units_.find(id);
    return found != units_.end() ? &found->second : nullptr;
}

void CSavedataTalk::setPlayed(std::uint32_t id, bool played)
{
    if (Unit* unit = findUnit(id))
    {
        unit->played = played;
        markDirty();
    }
}

bool CSavedataTalk::isPlayed(std::uint32_t id) const
{
    const auto found = units_.find(id);
    return found != units_.end() && found->second.played;
}
