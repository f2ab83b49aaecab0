#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>

// The balloon level of every upgrade kind ("upgrade.dat").
class CSavedataUpgrade : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t kind = 0;
        std::uint32_t level = 0;
    };

    CSavedataUpgrade();

    std::string getFileName() const override { return "upgrade.dat"; }

    Unit* findUnit(std::uint32_t kind);
    std::uint32_t getLevel(std::uint32_t kind) const;
    void addLevel(std::uint32_t kind, std::uint32_t n);

private:
    std::map<std::uint32_t, Unit> units_;
};
