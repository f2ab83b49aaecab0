#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>

// Per gathered ingredient of the ingredient table: stock, total obtained and a "new" mark
// ("stuff.dat").
class CSavedataNeoStuff : public CSavedataBase
{
public:
    struct Unit
    {
        std::uint32_t id = 0;
        std::uint32_t stock = 0;
        std::uint32_t obtainedTotal = 0;
        bool isNew = false;
    };

    CSavedataNeoStuff();
    ~CSavedataNeoStuff() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "stuff.dat"; }

    // Null for an ID the table does not have; the accessors then read 0 and set nothing.
    Unit* findUnit(std::uint32_t id);
    std::uint32_t getStock(std::uint32_t id) const;
    // At most 999.
    void addStock(std::uint32_t id, std::uint32_t n);
    void subStock(std::uint32_t id, std::uint32_t n);
    std::uint32_t getObtainedTotal(std::uint32_t id) const;
    // At most 99999999.
    void addObtainedTotal(std::uint32_t id, std::uint32_t n);
    bool isObtained(std::uint32_t id) const;
    void setNew(std::uint32_t id, bool isNew);
    std::uint32_t getObtainedCount() const;

private:
    std::map<std::uint32_t, Unit> units_;
};
