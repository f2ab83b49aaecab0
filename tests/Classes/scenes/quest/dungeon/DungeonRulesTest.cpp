/*
 * Checks the dungeon's random rules against their expected tables, without any scene. Rules with a
 * chance in them are drawn many times from fixed seeds and their share is compared with the
 * expected probability, while rules that leave nothing to chance are compared exactly over a
 * shorter loop. The random source is global, so the tests set a seed before drawing, which makes a
 * failure repeat on the next run.
 */
#include "scenes/quest/dungeon/DungeonRules.h"

#include "library/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

using namespace dungeon_rules;

namespace {

constexpr int kDraws = 200000;
constexpr std::uint32_t kSeeds[] = {7, 20240601};

// The share of kDraws draws for which hit is true lies within four standard errors of p.
void expectFrequency(const std::function<bool()>& hit, double p, const char* what)
{
    for (const std::uint32_t seed : kSeeds)
    {
        setRandomSeed(seed);
        int hits = 0;
        for (int i = 0; i < kDraws; ++i)
        {
            hits += hit() ? 1 : 0;
        }
        const double share = static_cast<double>(hits) / kDraws;
        // The tolerance follows p: for 0.5 the standard error is about 0.0011, so the share may be
        // off by about 0.0045. For p of 0 or 1 it is zero and the share must match exactly.
        const double se = std::sqrt(p * (1.0 - p) / kDraws);
        EXPECT_NEAR(share, p, 4.0 * se) << what << ", seed " << seed;
    }
}

} // namespace

TEST(DungeonRules, PunyonsPerTickFollowTheRarityTable)
{
    struct Case
    {
        const char* name;
        bool rainbow;
        std::uint32_t rarity;
        std::uint32_t base;
        double extra;
    };
    // Each row gives a sure number and the chance of one more. Rarity 9 expects the same as rarity
    // 5, so values past the table take its last row.
    const Case kCases[] = {
        {"rarity 0", false, 0, 1, 0.5},  {"rarity 1", false, 1, 1, 0.5}, {"rarity 2", false, 2, 2, 0.25},
        {"rarity 3", false, 3, 2, 0.5},  {"rarity 4", false, 4, 3, 0.25}, {"rarity 5", false, 5, 3, 0.5},
        {"rarity 9", false, 9, 3, 0.5},  {"rainbow", true, 0, 5, 0.5},
    };
    for (const Case& c : kCases)
    {
        for (const bool match : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (match ? ", match" : ""));
            // A match adds one to the sure number and leaves the chance alone: rarity 2 with a
            // match gives 3, and 4 in a quarter of the draws.
            const std::uint32_t low = c.base + (match ? 1 : 0);
            // The rainbow dish with a match would reach 7: it stays at 6, extra or not.
            if (c.rainbow && match)
            {
                setRandomSeed(1);
                for (int i = 0; i < 1000; ++i)
                {
                    ASSERT_EQ(nextPunyonNumber(true, c.rarity, true), 6u);
                }
                continue;
            }
            expectFrequency(
                [&] {
                    const std::uint32_t n = nextPunyonNumber(c.rainbow, c.rarity, match);
                    // Checked on every draw, because the share alone would not notice a third
                    // value.
                    EXPECT_TRUE(n == low || n == low + 1) << n;
                    return n == low + 1;
                },
                c.extra, c.name);
        }
    }
}

TEST(DungeonRules, RarePunyonsComeByTheDailyTasteAndBonusOnesAreTheLastOfTheKind)
{
    expectFrequency([] { return choosePunyon(3, false, false).rare; }, 0.05, "plain");
    expectFrequency([] { return choosePunyon(3, false, true).rare; }, 0.3, "daily taste");

    setRandomSeed(3);
    for (int i = 0; i < 2000; ++i)
    {
        // With three punyons the ordinary draw reaches only the first two, common at 0 and rare at
        // 1; index 2 is left to the bonus.
        const PunyonChoice c = choosePunyon(3, false, true);
        ASSERT_TRUE(c.valid);
        ASSERT_EQ(c.index, c.rare ? 1u : 0u);
    }
    // The bonus punyon draws nothing: the next draw is the same as without it.
    setRandomSeed(5);
    const PunyonChoice bonus = choosePunyon(3, true, false);
    const float next = randomFloat();
    setRandomSeed(5);
    EXPECT_EQ(randomFloat(), next);
    EXPECT_TRUE(bonus.valid);
    EXPECT_EQ(bonus.index, 2u);
    EXPECT_FALSE(bonus.rare);
}

TEST(DungeonRules, KindsOfOneOrNoPunyonStayInsideTheirList)
{
    setRandomSeed(9);
    // A rare pick would normally take index 1, which a list of one does not have. At the daily
    // taste's share of 0.3, 2000 draws give that case ample chance to show.
    for (int i = 0; i < 2000; ++i)
    {
        const PunyonChoice c = choosePunyon(1, false, true);
        ASSERT_TRUE(c.valid);
        ASSERT_EQ(c.index, 0u);
    }
    EXPECT_EQ(choosePunyon(1, true, false).index, 0u);
    // An empty list has no index to give, so the choice is marked invalid, bonus or not.
    EXPECT_FALSE(choosePunyon(0, false, false).valid);
    EXPECT_FALSE(choosePunyon(0, true, false).valid);
}

TEST(DungeonRules, IngredientChoiceLeansToTheLowestStock)
{
    const std::vector<std::uint32_t> ids = {11, 12, 13, 14, 15};
    const std::vector<std::uint32_t> stocks = {4, 9, 2, 7, 3};
    // Id 13 has the lowest stock, 2. Its 0.6 and 0.1 for each of the other four add up to 1; id 12
    // has the highest stock and still keeps its 0.1.
    expectFrequency([&] { return selectStuff(ids, stocks, false) == 13; }, 0.6, "lowest of five");
    expectFrequency([&] { return selectStuff(ids, stocks, false) == 12; }, 0.1, "another of five");

    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> ids;
        std::vector<std::uint32_t> stocks;
        std::uint32_t expected;
    };
    // With the last argument true the lowest stock is taken on every draw, so one expected id per
    // row is enough.
    const Case kCases[] = {
        {"first stock 0 wins", {21, 22, 23, 24}, {3, 0, 5, 0}, 22},
        {"ties go to the first", {31, 32, 33}, {6, 6, 6}, 31},
        {"one ingredient", {41}, {9}, 41},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        setRandomSeed(11);
        for (int i = 0; i < 50; ++i)
        {
            EXPECT_EQ(selectStuff(c.ids, c.stocks, true), c.expected);
        }
    }
    setRandomSeed(13);
    for (const bool bonus : {false, true})
    {
        for (int i = 0; i < 50; ++i)
        {
            // With no ingredients to choose from, the result is id 1 in both modes.
            EXPECT_EQ(selectStuff({}, {}, bonus), 1u);
        }
    }
}

TEST(DungeonRules, IngredientCountsGrowWithTheHarvestLevel)
{
    for (const std::uint32_t level : {1u, 10u, 30u})
    {
        SCOPED_TRACE(level);
        // Level 1 gives 2/31 and level 10 gives 11/31. Level 30 gives exactly 1, so there every
        // draw must exceed one.
        const double p = (level + 1) / 31.0;
        // Filled inside the callback, so these tallies cover the draws of both seeds together.
        std::map<std::uint32_t, int> above;
        int total = 0;
        expectFrequency(
            [&] {
                const std::uint32_t n = stuffNumber(level, false);
                if (n > 1)
                {
                    ++above[n];
                    ++total;
                }
                return n > 1;
            },
            p, "more than one");
        // Above one the counts 2 .. L / 5 + 2 are uniform.
        const std::uint32_t top = level / 5 + 2;
        EXPECT_EQ(above.begin()->first, 2u);
        EXPECT_EQ(above.rbegin()->first, top);
        // Level 10 has top 4, so 2, 3 and 4 take a third each. Level 1 has top 2, so the share is
        // 1 with no tolerance.
        const double share = 1.0 / (top - 1);
        for (const auto& [n, hits] : above)
        {
            const double se = std::sqrt(share * (1.0 - share) / total);
            EXPECT_NEAR(static_cast<double>(hits) / total, share, 4.0 * se) << n;
        }
    }
    struct Case
    {
        std::uint32_t level;
        bool rare;
        std::uint32_t expected;
    };
    // A rare punyon always brings the top count, level / 5 + 2: 4 at level 10 and 8 at level 30. A
    // common one at level 0 always brings 1, although the formula above would give it a 1/31
    // chance of more.
    const Case kCases[] = {{0, false, 1}, {0, true, 2}, {10, true, 4}, {30, true, 8}};
    for (const Case& c : kCases)
    {
        setRandomSeed(17);
        for (int i = 0; i < 200; ++i)
        {
            EXPECT_EQ(stuffNumber(c.level, c.rare), c.expected) << c.level << (c.rare ? " rare" : "");
        }
    }
    EXPECT_EQ(bonusStuffNumber(1), 30u);
    EXPECT_EQ(bonusStuffNumber(2), 50u);
}

TEST(DungeonRules, BonusEventsComeByChanceAndSurelyAfterThirtyWaits)
{
    expectFrequency([] { return drawBonus(true, 0, false, false); }, 0.025, "plain");
    // 29 waits still leave it to chance; the certainty starts at 30.
    expectFrequency([] { return drawBonus(true, 29, false, true); }, 0.05, "daily taste");
    setRandomSeed(19);
    for (int i = 0; i < 500; ++i)
    {
        // The first argument overrules the rest: when it is false, neither 100 waits nor the other
        // two flags bring a bonus.
        ASSERT_FALSE(drawBonus(false, 100, true, true));
        ASSERT_TRUE(drawBonus(true, 30, false, false));
        ASSERT_TRUE(drawBonus(true, 0, true, false));
    }
}

TEST(DungeonRules, PresentsFollowTheLevelsRow)
{
    struct Share
    {
        std::uint32_t kind;
        std::uint32_t amount;
        double p;
    };
    // Kind 2 is paid as the shop's CP and kind 1 as eggs. The probabilities of a row add up to 1,
    // so no other present has room beside these.
    const std::vector<Share> level1 = {{2, 10, 0.70}, {2, 20, 0.20}, {2, 30, 0.05}, {1, 1, 0.05}};
    const std::vector<Share> level2 = {{2, 20, 0.75}, {2, 30, 0.15}, {2, 50, 0.05}, {1, 3, 0.05}};
    for (const auto& [level, shares] : {std::make_pair(1u, level1), std::make_pair(2u, level2)})
    {
        for (const Share& s : shares)
        {
            // The init capture copies level because a lambda cannot capture a structured binding
            // directly before C++20.
            expectFrequency([&, level = level] { return present(true, level) == std::make_pair(s.kind, s.amount); },
                            s.p, "present");
        }
    }
    // With the first argument false the row is not used: level 2's row has no 10 at all.
    EXPECT_EQ(present(false, 2), std::make_pair(2u, 10u));
    // A level outside the table takes level 1's row.
    setRandomSeed(23);
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        ++seen[present(true, 3)];
    }
    // Only membership is checked here, not shares; level 2's own entries, such as 50 of kind 2,
    // would fail.
    for (const auto& [entry, hits] : seen)
    {
        EXPECT_TRUE(entry == std::make_pair(2u, 10u) || entry == std::make_pair(2u, 20u) ||
                    entry == std::make_pair(2u, 30u) || entry == std::make_pair(1u, 1u));
    }
}
