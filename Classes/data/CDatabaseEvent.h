#pragma once

#include "common/CommonDefines.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One command row of an event script.
class CEventData
{
public:
    virtual ~CEventData() = default;

    std::uint32_t id = 0;
    std::uint32_t no = 0;
    std::uint32_t code = 0;
    std::string param1;
    std::string param2;
    std::string param3;
    std::string param4;
};

// Every event script, loaded from the 46 event tables into one map from event number to its rows.
// Rows without an event number (and the empty separator rows) are filed under 0, which no one plays.
class CDatabaseEvent
{
public:
    static constexpr std::uint32_t kLoadIndexCount = 50;

    CDatabaseEvent();
    virtual ~CDatabaseEvent() = default;

    CDatabaseEvent(const CDatabaseEvent&) = delete;
    CDatabaseEvent& operator=(const CDatabaseEvent&) = delete;

    // Load index 0 to 36 is event_list_1 to 37, 37 to 39 are 38 to 40, 40 to 45 are 50 to 55;
    // any other index gives an empty text.
    virtual std::string getCSVTextWithIndex(std::uint32_t index) const;
    void loadEventData();
    virtual void addData(std::vector<std::string> row);
    std::vector<CEventData> getDataWithNo(std::uint32_t eventNo) const;

protected:
    // For subclasses that load other texts (tests, benchmarks).
    explicit CDatabaseEvent(bool load);

private:
    std::map<std::uint32_t, std::vector<CEventData>> events;
};
