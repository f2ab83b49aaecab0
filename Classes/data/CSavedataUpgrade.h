#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>

// The level of every balloon upgrade kind of the upgrade table ("upgrade.dat"): 1 visitors,
// 2 harvest, 3 exploration, 4 revival, 5 popularity, 6 manpuku.
class CSavedataUpgrade : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t kind = 0;
        std::uint32_t level = 0;
    };

    CSavedataUpgrade();
    ~CSavedataUpgrade() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "upgrade.dat"; }

    // Null for a kind the table does not have; the accessors then read 0 and set nothing.
    Unit* findUnit(std::uint32_t kind);
    std::uint32_t getLevel(std::uint32_t kind) const;
    // No bound: 32-bit unsigned arithmetic.
    void addLevel(std::uint32_t kind, std::uint32_t n);

private:
    std::map<std::uint32_t, Unit> units_;
};
