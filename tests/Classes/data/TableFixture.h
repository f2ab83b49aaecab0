#pragma once

#include "data/CDatabase.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A master table loaded from a test's own CSV text instead of the embedded one.
template <typename Table> class FixtureTable : public Table
{
public:
    explicit FixtureTable(std::string text) : text_(std::move(text))
    {
        // The table's constructor loaded the embedded text; start over with the fixture's.
        this->clearData();
        this->loadData();
    }

    const char* getCSVString() const override { return text_.c_str(); }

private:
    std::string text_;
};

// The three header rows, the data rows, each followed by "<EOL>".
inline std::string csvText(const std::vector<std::string>& dataRows)
{
    std::string text = "name,,<EOL>,,<EOL>ID,,<EOL>";
    for (const std::string& row : dataRows)
    {
        text += row + "<EOL>";
    }
    return text;
}

template <typename Record> std::vector<unsigned> idsOf(const std::vector<Record>& records)
{
    std::vector<unsigned> ids;
    for (const Record& r : records)
    {
        ids.push_back(r.id);
    }
    return ids;
}

// Every test starts with fresh singletons and an unseeded random source.
class GameDataTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

private:
    static void reset()
    {
        CSavedataUtility::destroyInstanceForTest();
        CDatabase::destroyInstanceForTest();
        resetRandomSourceForTest();
    }
};
