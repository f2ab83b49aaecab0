#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>

// Per story of the story table, whether it was played and whether it may be skipped ("story.dat").
class CSavedataStory : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        bool skippable = false;
        bool played = false;
    };

    CSavedataStory();
    ~CSavedataStory() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "story.dat"; }

    // Null for an ID the story table does not have; the accessors then read false and set nothing.
    Unit* findUnit(std::uint32_t id);
    void setSkippable(std::uint32_t id, bool skippable);
    bool isSkippable(std::uint32_t id) const;
    void setPlayed(std::uint32_t id, bool played);
    bool isPlayed(std::uint32_t id) const;

private:
    std::map<std::uint32_t, Unit> units_;
};
