/*
 * Feeds a small table class with CSV text from memory and reads the rows back by ID, by index and
 * as a whole list. Loading runs in the table's constructor: the text comes from getCSVString, the
 * header rows are skipped, and each finished row goes to parseData, which appends a record. A
 * lookup that finds nothing gives a default record, recognised here by the name "invalid".
 */
#include "data/CDatabaseBase.h"

#include "TableFixture.h"

#include <gtest/gtest.h>

namespace {

class CProbeData
{
public:
    virtual ~CProbeData() = default;

    unsigned id = 0;
    unsigned count = 0;
    std::string name = "invalid";
    std::string text = "invalid";
};

// A minimal table: ID, count, name, text (the text converts "<br>").
class ProbeTable : public CDatabaseBase<CProbeData>
{
public:
    // text_ must be set before loadData runs, since loading reads it through getCSVString. The
    // call has to stand in this constructor: from a base constructor the overrides here would not
    // be reached.
    explicit ProbeTable(std::string text) : text_(std::move(text)) { loadData(); }

    void parseData(std::vector<std::string> row) override
    {
        CProbeData d;
        d.id = csvcell::uint32(row, 0);
        d.count = csvcell::uint32(row, 1);
        d.name = csvcell::text(row, 2);
        d.text = csvcell::multiline(row, 3);
        rows.push_back(d);
    }
    const char* getCSVString() const override { return text_.c_str(); }

private:
    std::string text_;
};

} // namespace

TEST(CDatabaseBase, HeaderRowsOnlyGiveAnEmptyTable)
{
    // The third text has a fourth row, "d", but no <EOL> ends it, so it adds no record either.
    for (const char* text : {"a,<EOL>b,<EOL>c,<EOL>", "", "a<EOL>b<EOL>c<EOL>d"})
    {
        SCOPED_TRACE(text);
        ProbeTable table(text);
        EXPECT_EQ(table.getDataCount(), 0u);
        EXPECT_EQ(table.getDataWithID(0).name, "invalid");
        EXPECT_EQ(table.getDataWithID(1).name, "invalid");
        EXPECT_TRUE(table.getAllData().empty());
    }
}

TEST(CDatabaseBase, ARowWithoutTheFinalEOLIsNotLoaded)
{
    ProbeTable table(csvText({"1,1,a,"}) + "2,2,b,");
    EXPECT_EQ(table.getDataCount(), 1u);
    EXPECT_EQ(table.getDataWithID(2).name, "invalid");
}

TEST(CDatabaseBase, DuplicateIDsKeepBothRowsAndTheLaterWinsTheLookup)
{
    // Rows 0 and 2 share ID 5. Both stay reachable by index, while the ID lookup gives the later
    // one, with count 3.
    ProbeTable table(csvText({"5,1,first,", "6,2,other,", "5,3,second,"}));
    EXPECT_EQ(table.getDataCount(), 3u);
    const auto all = table.getAllData();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "first");
    EXPECT_EQ(all[2].name, "second");
    EXPECT_EQ(table.getDataWithID(5).name, "second");
    EXPECT_EQ(table.getDataWithID(5).count, 3u);
    EXPECT_EQ(table.getDataWithIndex(1).name, "other");
}

TEST(CDatabaseBase, NumberCellsAndEmptyRows)
{
    // A number is read from the leading digits after any spaces: "x7" has none and gives 0, "7x"
    // gives 7, " 9" gives 9.
    ProbeTable table(csvText({"x7,7x,bad id,", " 9, 7,spaced,", ",,,", "3"}));
    ASSERT_EQ(table.getDataCount(), 4u);
    EXPECT_EQ(table.getDataWithIndex(0).id, 0u);
    EXPECT_EQ(table.getDataWithIndex(0).count, 7u);
    EXPECT_EQ(table.getDataWithIndex(1).id, 9u);
    EXPECT_EQ(table.getDataWithIndex(1).count, 7u);
    // A row of empty cells gives numbers 0 and empty texts.
    EXPECT_EQ(table.getDataWithIndex(2).name, "");
    EXPECT_EQ(table.getDataWithIndex(2).text, "");
    // A short row reads only the cells it has.
    EXPECT_EQ(table.getDataWithIndex(3).id, 3u);
    EXPECT_EQ(table.getDataWithIndex(3).name, "");
    // An index past the end gives the default record rather than reading past the rows.
    EXPECT_EQ(table.getDataWithIndex(99).name, "invalid");
}

TEST(CDatabaseBase, LineBreaksAreConvertedOnlyInConvertedColumns)
{
    ProbeTable table(csvText({"1,0,a<br>b,c<br>d"}));
    EXPECT_EQ(table.getDataWithID(1).name, "a<br>b");
    EXPECT_EQ(table.getDataWithID(1).text, "c\nd");
}

TEST(CDatabaseBase, TemplateDefaults)
{
    // ProbeTable overrides none of these three getters, so the values come from the template.
    ProbeTable table("");
    EXPECT_EQ(table.getHeaderRowCount(), 3u);
    EXPECT_STREQ(table.getFileName(), "invalid.csv");
    EXPECT_STREQ(table.getRowSeparator(), "<EOL>");
}
