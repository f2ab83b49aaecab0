/*
 * Declares one ingredient record, with the names derived from it, and the table that loads such
 * records and filters them by dungeon or category.
 */
#pragma once

#include "common/CommonDefines.h"
#include "data/CDatabaseBase.h"

#include <cstdint>
#include <string>
#include <vector>

// One gathered ingredient of "neo_stuff_list", found on one dungeon level.
class CNeoStuffData
{
public:
    // parseData casts the number in the category column straight to this type, so the values must
    // stay in step with the table.
    enum Category : std::uint32_t
    {
        kCategoryNone = 0,
        kCategoryVegetable = 1,
        kCategoryAnimal = 2,
        kCategorySeasoning = 3,
        kCategoryOther = 4,
    };

    virtual ~CNeoStuffData() = default;

    std::string getImageFileName() const;
    // The dungeon-area name of the chef whose dungeon kind is this ingredient's dungeon's kind.
    std::string getDungeonAreaName() const;

    std::uint32_t id = 0;
    // A number of its own, read from a separate column; image names use id instead.
    std::uint32_t no = 0;
    std::uint32_t rarity = 0;
    std::string name = "invalid";
    Category category = kCategoryNone;
    // The key getDungeonAreaName looks up in the dungeon database, so it must name a dungeon
    // there.
    std::uint32_t dungeonId = 0;
    std::uint32_t weight = 0;
    std::string text = "invalid";
};

class CDatabaseNeoStuff : public CDatabaseBase<CNeoStuffData>
{
public:
    // Loading from this constructor lets virtual calls reach this class's parseData and file
    // names.
    CDatabaseNeoStuff() { loadData(); }

    std::vector<CNeoStuffData> getDataWithDungeonID(std::uint32_t dungeonId) const;
    std::vector<CNeoStuffData> getDataWithCategory(CNeoStuffData::Category category) const;

    void parseData(std::vector<std::string> row) override;
    const char* getFileName() const override { return "neo_stuff_list.csv"; }
    const char* getCSVString() const override;
};
