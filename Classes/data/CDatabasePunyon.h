/*
 * Declares the punyon record and the table that loads such records on construction.
 */
#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One punyon of "punyon_list", three per dungeon kind.
class CPunyonData
{
public:
    virtual ~CPunyonData() = default;

    std::uint32_t id = 0;
    std::uint32_t no = 0;
    std::string name = "invalid";
    // Holds a kind and not a dungeon id, so a caller with an id needs that dungeon's kind first.
    std::uint32_t dungeonKind = 0;
    std::string text = "invalid";
};

class CDatabasePunyon : public CDatabaseBase<CPunyonData>
{
public:
    // The load waits for this constructor so that the overrides below are in place.
    CDatabasePunyon() { loadData(); }

    std::vector<CPunyonData> getDataWithDungeonKind(std::uint32_t kind) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "punyon_list.csv"; }
    const char* getCSVString() const override;
};
