#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>

// Which story chapters were played or may be skipped ("story.dat"), one record per chapter.
// TODO: skippable flags and the stored keys.
class CSavedataStory : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        bool played = false;
    };

    CSavedataStory();

    std::string getFileName() const override { return "story.dat"; }

    Unit* findUnit(std::uint32_t id);
    void setPlayed(std::uint32_t id, bool played);
    bool isPlayed(std::uint32_t id) const;

private:
    std::map<std::uint32_t, Unit> units_;
};
