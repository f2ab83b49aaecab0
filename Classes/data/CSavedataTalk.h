#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>

// Which talks are enabled and played ("talk.dat"), one record per talk.
// TODO: enabled flags, unplayed units and the stored keys.
class CSavedataTalk : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        bool played = false;
    };

    CSavedataTalk();

    std::string getFileName() const override { return "talk.dat"; }

    Unit* findUnit(std::uint32_t id);
    void setPlayed(std::uint32_t id, bool played);
    bool isPlayed(std::uint32_t id) const;

private:
    std::map<std::uint32_t, Unit> units_;
};
