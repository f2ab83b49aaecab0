/*
 * Holds the achievement table as records parsed at construction, with queries that hand back
 * copies of the matching ones, so a caller may change its results without touching the table.
 */
#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One achievement of "achievement_list": a condition type and up to two values.
class CAchievementData
{
public:
    virtual ~CAchievementData() = default;

    std::uint32_t id = 0;
    std::string title = "invalid";
    std::uint32_t rank = 0;
    std::uint32_t display = 0;
    std::uint32_t type = 0;
    std::uint64_t value1 = 0;
    std::uint64_t value2 = 0;
    std::string description = "invalid";
};

class CDatabaseAchievement : public CDatabaseBase<CAchievementData>
{
public:
    // Inside this constructor the virtual calls of loadData already reach this class's parseData
    // and getCSVString; called from the base constructor, they would reach the base versions.
    CDatabaseAchievement() { loadData(); }

    std::vector<CAchievementData> getDataWithType(std::uint32_t type) const;
    // The secret achievements: display above 2.
    std::vector<CAchievementData> getSecretData() const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "achievement_list.csv"; }
    const char* getCSVString() const override;
};
