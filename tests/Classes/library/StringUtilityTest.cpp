/*
 * Checks the text helpers for splitting, number conversion, replacing, time display and digit
 * grouping. Most tests walk a table of inputs and expected results, with the edge cases beside the
 * ordinary ones. The helpers are called directly and need no setup.
 */
#include "library/StringUtility.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Pieces = std::vector<std::string>;

TEST(StringUtility, SplitStringKeepsEmptyPiecesAndTheFinalOne)
{
    struct Case
    {
        const char* text;
        Pieces pieces;
    };
    // A text with n markers gives n + 1 pieces, so the empty text still gives one empty piece and
    // a lone marker gives two.
    const Case kCases[] = {
        {"a<EOL><EOL>b", {"a", "", "b"}}, {"a<EOL>", {"a", ""}}, {"abc", {"abc"}}, {"", {""}}, {"<EOL>", {"", ""}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(splitString(c.text, "<EOL>"), c.pieces);
    }
}

TEST(StringUtility, SplitCSVSplitsRowsThenCells)
{
    // The middle row is a single comma, which makes two empty cells; rows may differ in length.
    const auto rows = splitCSV("a,b<EOL>,<EOL>c", "<EOL>");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (Pieces{"a", "b"}));
    EXPECT_EQ(rows[1], (Pieces{"", ""}));
    EXPECT_EQ(rows[2], (Pieces{"c"}));
}

TEST(StringUtility, String2ValueReadsTheLeadingNumber)
{
    struct Case
    {
        const char* text;
        unsigned int value;
    };
    // Leading blanks are skipped and reading stops at the first character that isn't a digit. Text
    // with no leading number gives 0, so a caller can't tell it from a real 0.
    const Case kCases[] = {{"7", 7}, {" 7", 7}, {"7x", 7}, {"x7", 0}, {"", 0}, {"#N/A", 0}, {"12abc", 12}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(string2value<unsigned int>(c.text), c.value);
    }
    EXPECT_FLOAT_EQ(string2value<float>("0.5"), 0.5f);
    EXPECT_FLOAT_EQ(string2value<float>("0.1"), 0.1f);
    EXPECT_FLOAT_EQ(string2value<float>(""), 0.0f);
    // Too large for 32 bits, so the conversion has to work in the requested type.
    EXPECT_EQ(string2value<unsigned long long>("10000000000"), 10000000000ULL);
}

TEST(StringUtility, Value2StringHasNoGrouping)
{
    EXPECT_EQ(value2string<unsigned int>(1234567u), "1234567");
    EXPECT_EQ(value2string<unsigned int>(0u), "0");
}

TEST(StringUtility, ReplaceAllContinuesBehindTheReplacement)
{
    EXPECT_EQ(replaceAll("a<br><br>b", "<br>", "\n"), "a\n\nb");
    // Each of the three letters is replaced once. Searching the inserted text again would never
    // end, since the replacement contains the marker.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(replaceAll("no marker", "<br>", "\n"), "no marker");
    // An empty marker leaves the text unchanged.
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(StringUtility, TimeTextShowsHoursFromOneHourOn)
{
    struct Case
    {
        int seconds;
        const char* text;
    };
    // Hours aren't padded and don't roll over into days: 90000 seconds are 25 hours. Below 3600
    // the hour part is left out.
    const Case kCases[] = {{0, "00:00"},      {59, "00:59"},       {3599, "59:59"},
                           {3600, "1:00:00"}, {86399, "23:59:59"}, {90000, "25:00:00"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(getTimeText(c.seconds), c.text);
    }
}

TEST(StringUtility, FormatWithCommasGroupsByThree)
{
    struct Case
    {
        unsigned long long number;
        const char* text;
    };
    // The largest value has 20 digits, so its first group holds two; 100000 checks that no comma
    // leads a full group.
    const Case kCases[] = {{0, "0"},
                           {999, "999"},
                           {1000, "1,000"},
                           {100000, "100,000"},
                           {1234567, "1,234,567"},
                           {std::numeric_limits<unsigned long long>::max(), "18,446,744,073,709,551,615"}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatWithCommas(c.number), c.text);
    }
}
