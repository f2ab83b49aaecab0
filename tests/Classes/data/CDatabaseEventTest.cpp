/*
 * Loads several event tables from memory and checks that their rows are grouped by event number in
 * load order. Each table has a load index, and the text behind it comes from getCSVTextWithIndex,
 * which the fixture class overrides. The last test reads the game's own event tables instead.
 */
#include "data/CDatabaseEvent.h"

#include "TableFixture.h"

#include <map>

namespace {

// The event tables of a test: load index to text.
class FixtureEvents : public CDatabaseEvent
{
public:
    // The load waits for the constructor body: texts_ is built after the base class, and a virtual
    // call made in the base constructor would not reach the override below.
    explicit FixtureEvents(std::map<std::uint32_t, std::string> texts) : CDatabaseEvent(false), texts_(std::move(texts))
    {
        loadEventData();
    }

    std::string getCSVTextWithIndex(std::uint32_t index) const override
    {
        const auto found = texts_.find(index);
        // An index without an entry gives an empty text, which adds no rows, so a test lists only
        // the tables it needs.
        return found != texts_.end() ? found->second : std::string();
    }

private:
    std::map<std::uint32_t, std::string> texts_;
};

} // namespace

class CDatabaseEventTest : public GameDataTest
{
};

TEST_F(CDatabaseEventTest, RowsAreFiledUnderTheirEventInLoadOrder)
{
    FixtureEvents events({
        {0, csvText({",101,フェードアウト,2,0.5,黒,,", "1,101,メッセージ表示,13,a,b,c,<c>hi</c><br><username>,note",
                     ",,,,,,,", "2,101,ウェイト,15,1,,,"})},
        {5, csvText({",101,x,15,2,,,"})},
        {39, csvText({",1,x,13,,,,line", ",2,x,13,,,,line2"})},
    });
    const auto rows = events.getDataWithNo(101);
    // Three rows come from table 0 and one from table 5.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].code, 2u);
    EXPECT_EQ(rows[0].param1, "0.5");
    EXPECT_EQ(rows[0].param2, "黒");
    EXPECT_EQ(rows[1].id, 1u);
    // Only <br> is converted; the other tags stay in the text.
    EXPECT_EQ(rows[1].param4, "<c>hi</c>\n<username>");
    EXPECT_EQ(rows[2].id, 2u);
    // A later table's rows of the same event are appended.
    EXPECT_EQ(rows[3].param1, "2");
    // The empty separator row joins event 0, even in the middle of another event.
    EXPECT_EQ(events.getDataWithNo(0).size(), 1u);
    EXPECT_TRUE(events.getDataWithNo(99).empty());
    EXPECT_EQ(events.getDataWithNo(2).size(), 1u);
}

TEST_F(CDatabaseEventTest, LoadIndexesMapToTheEventTables)
{
    CDatabaseEvent* events = CDatabase::getEventDatabase();
    // rfind with start position 0 can match only at the front, so this is a "starts with" test.
    EXPECT_EQ(events->getCSVTextWithIndex(0).rfind("event_list_1,", 0), 0u);
    EXPECT_TRUE(events->getCSVTextWithIndex(46).empty());
    EXPECT_TRUE(events->getCSVTextWithIndex(1000).empty());
    const auto opening = events->getDataWithNo(101);
    ASSERT_FALSE(opening.empty());
    EXPECT_EQ(opening[0].code, 2u);
    EXPECT_EQ(opening[0].param2, "黒");
}
