#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Per achievement of the achievement table, whether it is cleared ("achievement.dat").
class CSavedataAchievement : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        bool cleared = false;
    };

    CSavedataAchievement();
    ~CSavedataAchievement() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "achievement.dat"; }

    // Null for an ID the achievement table does not have; the accessors then read false and set
    // nothing.
    Unit* findUnit(std::uint32_t id);
    void setCleared(std::uint32_t id, bool cleared);
    bool isCleared(std::uint32_t id) const;
    // Each in ascending ID.
    std::vector<Unit> getUnits() const;
    std::vector<Unit> getClearedUnits() const;
    std::vector<Unit> getUnclearedUnits() const;
    std::uint32_t getUnitCount() const;
    std::uint32_t getClearedCount() const;

private:
    std::map<std::uint32_t, Unit> units_;
};
