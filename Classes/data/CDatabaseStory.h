/*
 * Declares one story chapter and the table that loads chapters and finds them by rank or event
 * number.
 */
#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One story chapter of "story_list".
class CStoryData
{
public:
    virtual ~CStoryData() = default;

    std::uint32_t id = 0;
    std::uint32_t rank = 0;
    std::string title = "invalid";
    // Separate from id: a talk's story condition names a chapter by this number, while the check
    // whether it was played uses the chapter's id.
    std::uint32_t eventNo = 0;
    float progressRate = 0.0f;
    std::uint32_t staminaIncrease = 0;
    bool skippable = false;
};

class CDatabaseStory : public CDatabaseBase<CStoryData>
{
public:
    // Runs the load once the overrides below can be reached by virtual calls.
    CDatabaseStory() { loadData(); }

    std::vector<CStoryData> getDataWithRank(std::uint32_t rank) const;
    // The first chapter that plays the event, or the default record.
    CStoryData getDataWithEventNo(std::uint32_t eventNo) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "story_list.csv"; }
    const char* getCSVString() const override;
};
