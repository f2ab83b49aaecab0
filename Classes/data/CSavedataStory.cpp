#include "data/CSavedataStory.h"

#include "common/CommonDefines.h"
#include "data/CDatabase.h"

CSavedataStory::CSavedataStory()
{
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
    {
        units_[story.id].id = story.id;
    }
}

CSavedataStory::Unit* CSavedataStory::findUnit(std::uint32_t id)
{
    const auto found = units_.find(id);
    return found != units_.end() ? &found->second : nullptr;
}

void CSavedataStory::setPlayed(std::uint32_t id, bool played)
{
    if (Unit* unit = findUnit(id))
    {
        unit->played = played;
        markDirty();
    }
}

bool CSavedataStory::isPlayed(std::uint32_t id) const
{
    const auto found = units_.find(id);
    return found != units_.end() && found->second.played;
}
