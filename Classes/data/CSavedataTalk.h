#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Per talk topic of the talk table, whether it is enabled and whether it was played ("talk.dat").
class CSavedataTalk : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        bool enabled = false;
        bool played = false;
    };

    CSavedataTalk();
    ~CSavedataTalk() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "talk.dat"; }

    // Null for an ID the talk table does not have; the accessors then read false and set nothing.
    Unit* findUnit(std::uint32_t id);
    void setEnabled(std::uint32_t id, bool enabled);
    bool isEnabled(std::uint32_t id) const;
    void setPlayed(std::uint32_t id, bool played);
    bool isPlayed(std::uint32_t id) const;
    // Enabled and not played, in ascending ID.
    std::vector<Unit> getUnplayedUnits() const;

private:
    std::map<std::uint32_t, Unit> units_;
};
