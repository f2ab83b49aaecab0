#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Per mission of the mission table, whether it is cleared ("mission.dat").
class CSavedataMission : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        bool cleared = false;
    };

    CSavedataMission();
    ~CSavedataMission() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "mission.dat"; }

    // Null for an ID the mission table does not have; the accessors then read false and set nothing.
    Unit* findUnit(std::uint32_t id);
    void setCleared(std::uint32_t id, bool cleared);
    bool isCleared(std::uint32_t id) const;
    std::vector<Unit> getUnclearedUnits() const;
    std::uint32_t getClearedCount() const;

private:
    std::map<std::uint32_t, Unit> units_;
};
