#pragma once

#include "data/CSavedataBase.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Per character order of the order table: its state, "new" mark and waiting time ("order.dat").
class CSavedataOrder : public CSavedataBase
{
public:
    struct Unit
    {
        enum State : std::uint32_t
        {
            kStateLocked = 0,
            kStateOpened = 1,
            kStateStarted = 2,
            kStateCompleted = 3,
        };

        std::uint32_t id = 0;
        std::uint32_t state = kStateLocked;
        bool isNew = true;
        // Seconds, run down by the game clock.
        std::uint32_t waitTime = 0;

        bool isOpened() const { return state != kStateLocked; }
    };

    CSavedataOrder();
    ~CSavedataOrder() override = default;

    void writeObject(JsonObject& object) const override;
    void readObject(const JsonObject& object) override;
    std::string getFileName() const override { return "order.dat"; }

    // Null for an ID the table does not have; the accessors then read 0 or false and set nothing.
    Unit* findUnit(std::uint32_t id);
    std::uint32_t getState(std::uint32_t id) const;
    void setState(std::uint32_t id, std::uint32_t state);
    bool isNew(std::uint32_t id) const;
    void setNew(std::uint32_t id, bool isNew);
    std::uint32_t getWaitTime(std::uint32_t id) const;
    void setWaitTime(std::uint32_t id, std::uint32_t seconds);
    // Never below 0.
    void subWaitTime(std::uint32_t id, std::uint32_t seconds);
    bool isOpened(std::uint32_t id) const;
    bool isCompleted(std::uint32_t id) const;
    // Each in ascending ID.
    std::vector<Unit> getUnitsByState(std::uint32_t state) const;
    std::vector<Unit> getUnfinishedUnits() const;

private:
    std::map<std::uint32_t, Unit> units_;
};
