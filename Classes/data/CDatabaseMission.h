/*
 * Declares one mission record and the table of them, which is filled while it is being
 * constructed.
 */
#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One shop mission of "mission_list": a count a chef asks the player to reach.
class CMissionData
{
public:
    // These numbers are what the table's type column holds, so changing one changes the meaning of
    // existing rows.
    enum Type : std::uint32_t
    {
        kTypeNone = 0,
        kTypeDevelop = 1,
        kTypeSaleWindow = 2,
        kTypeEat = 3,
        kTypeStocking = 4,
    };

    virtual ~CMissionData() = default;

    std::uint32_t id = 0;
    std::uint32_t characterId = 0;
    Type type = kTypeNone;
    std::uint32_t value = 0;
    std::string text = "invalid";
};

class CDatabaseMission : public CDatabaseBase<CMissionData>
{
public:
    // The load starts here because virtual calls made from the base constructor would not reach
    // the overrides below.
    CDatabaseMission() { loadData(); }

    std::vector<CMissionData> getDataWithCharacterID(std::uint32_t characterId) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "mission_list.csv"; }
    const char* getCSVString() const override;
};
