/*
 * Keeps two flags for each story and copies them to and from the save object. The constructor
 * takes the IDs from the story table, and loading, saving and the accessors work on those records
 * only.
 */
#include "data/CSavedataStory.h"

#include "data/CDatabase.h"

// The story database must be filled before this runs, since no other method here adds records.
CSavedataStory::CSavedataStory()
{
    for (const CStoryData& story : CDatabase::getStoryDatabase()->getAllData())
    {
        units_[story.id].id = story.id;
    }
}

void CSavedataStory::writeObject(JsonObject& object) const
{
    for (const auto& [id, unit] : units_)
    {
        putBoolAt(object, unit.skippable, "skp", id);
        putBoolAt(object, unit.played, "ply", id);
    }
}

// Looks up known stories only, so saved flags of an ID no longer in the table are ignored.
void CSavedataStory::readObject(const JsonObject& object)
{
    for (auto& [id, unit] : units_)
    {
        getBoolAt(object, &unit.skippable, "skp", id);
        getBoolAt(object, &unit.played, "ply", id);
    }
}

CSavedataStory::Unit* CSavedataStory::findUnit(std::uint32_t id)
{
    return findIn(units_, id);
}

void CSavedataStory::setSkippable(std::uint32_t id, bool skippable)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->skippable, skippable);
    }
}

bool CSavedataStory::isSkippable(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->skippable;
}

void CSavedataStory::setPlayed(std::uint32_t id, bool played)
{
    if (Unit* unit = findUnit(id))
    {
        assign(unit->played, played);
    }
}

bool CSavedataStory::isPlayed(std::uint32_t id) const
{
    const Unit* unit = findIn(units_, id);
    return unit != nullptr && unit->played;
}
