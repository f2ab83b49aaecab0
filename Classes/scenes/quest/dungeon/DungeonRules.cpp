/*
 * Works out the numbers of a dungeon run: how many punyons come, which one, what and how much it
 * carries, when the bonus event happens and which present is given. The functions keep no state
 * between calls, so counts such as the bonus wait are the caller's to hold. stuffNumber pays out
 * by the same rare distinction that choosePunyon draws. Early returns decide whether a random
 * number is used up at all, so adding or moving a draw shifts the later results of a seeded run.
 */
#include "scenes/quest/dungeon/DungeonRules.h"

#include "core/Log.h"
#include "library/Random.h"

#include <array>

namespace dungeon_rules {
namespace {
// Indexed by dailyTaste: the chance of a bonus event at a wave end and of a rare punyon.
constexpr float kBonusProbability[2] = {0.025f, 0.05f};
constexpr float kRareProbability[2] = {0.05f, 0.3f};
constexpr std::uint32_t kMaxPunyonsPerTick = 6;
constexpr std::uint32_t kBonusCertainWait = 30;
constexpr std::uint32_t kPresentEgg = 1;
constexpr std::uint32_t kPresentCP = 2;

using PresentRow = std::array<std::pair<std::uint32_t, std::uint32_t>, 20>;

// Fills all 20 slots with chef points first and then overwrites the last two. makeRow(10, 14, 20,
// 30, 1) gives 14 slots of 10 points, 4 of 20, one of 30 and one with 1 egg.
PresentRow makeRow(std::uint32_t low, std::size_t lowEnd, std::uint32_t mid, std::uint32_t high, std::uint32_t eggs)
{
    PresentRow row{};
    for (std::size_t i = 0; i < row.size(); ++i)
    {
        row[i] = {kPresentCP, i < lowEnd ? low : mid};
    }
    row[18] = {kPresentCP, high};
    row[19] = {kPresentEgg, eggs};
    return row;
}
} // namespace

std::uint32_t nextPunyonNumber(bool rainbow, std::uint32_t rarity, bool categoryMatch)
{
    std::uint32_t base = 1;
    float extra = 0.5f;
    if (rainbow)
    {
        base = 5;
    }
    else if (rarity <= 1)
    {
        base = 1;
    }
    else if (rarity == 2)
    {
        base = 2;
        extra = 0.25f;
    }
    else if (rarity == 3)
    {
        base = 2;
    }
    else if (rarity == 4)
    {
        base = 3;
        extra = 0.25f;
    }
    else
    {
        base = 3;
    }
    // A matching rainbow dish with a lucky draw comes to 5 + 1 + 1 = 7, which the cap brings down
    // to 6; other dishes reach 3 + 1 + 1 = 5 at most.
    std::uint32_t n = base + (randomFloat() <= extra ? 1 : 0) + (categoryMatch ? 1 : 0);
    return n < kMaxPunyonsPerTick ? n : kMaxPunyonsPerTick;
}

PunyonChoice choosePunyon(std::size_t kindCount, bool bonus, bool dailyTaste)
{
    PunyonChoice choice;
    if (kindCount == 0)
    {
        e2d::log("dungeon: no punyon of the dungeon's kind; none spawns");
        return choice;
    }
    choice.valid = true;
    if (bonus)
    {
        choice.index = kindCount - 1;
        return choice;
    }
    if (randomFloat() < kRareProbability[dailyTaste ? 1 : 0])
    {
        // A kind of one punyon has no rare one: it stays the common one.
        choice.index = kindCount >= 2 ? kindCount - 2 : 0;
        choice.rare = true;
    }
    return choice;
}

std::uint32_t selectStuff(const std::vector<std::uint32_t>& ids, const std::vector<std::uint32_t>& stocks,
                          bool bonus)
{
    if (bonus || randomFloat() <= 0.5f)
    {
        std::uint32_t lowestId = 0;
        std::uint32_t lowestStock = 0;
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            // An ingredient with no stock entry counts as 0 held, so it can win the search.
            const std::uint32_t stock = i < stocks.size() ? stocks[i] : 0;
            if (i == 0 || stock < lowestStock)
            {
                lowestId = ids[i];
                lowestStock = stock;
            }
        }
        // An empty list leaves lowestId at 0 and falls through to the default below.
        if (lowestId != 0)
        {
            return lowestId;
        }
    }
    if (ids.empty())
    {
        return 1;
    }
    return ids[static_cast<std::size_t>(randomInt(0, static_cast<int>(ids.size()) - 1))];
}

std::uint32_t stuffNumber(std::uint32_t harvestLevel, bool rare)
{
    if (harvestLevel == 0 && !rare)
    {
        return 1;
    }
    // A rare punyon draws here too, although its amount does not depend on the result.
    const int r = randomInt(0, 30);
    if (static_cast<std::uint32_t>(r) > harvestLevel && !rare)
    {
        return 1;
    }
    if (rare)
    {
        return harvestLevel / 5 + 2;
    }
    // At harvest level 10 this gives 2 to 4, while a rare punyon gets 10 / 5 + 2 = 4 for certain.
    return static_cast<std::uint32_t>(randomInt(1, static_cast<int>(harvestLevel / 5 + 1))) + 1;
}

std::uint32_t bonusStuffNumber(std::uint32_t level)
{
    return level * 20 + 10;
}

bool drawBonus(bool tutorialCompleted, std::uint32_t waitCount, bool rainbow, bool dailyTaste)
{
    if (!tutorialCompleted)
    {
        return false;
    }
    // A wait count of 29 still draws; 30 skips the draw and gives the event.
    if (waitCount <= kBonusCertainWait - 1 && !rainbow)
    {
        return randomFloat() <= kBonusProbability[dailyTaste ? 1 : 0];
    }
    return true;
}

std::pair<std::uint32_t, std::uint32_t> present(bool tutorialCompleted, std::uint32_t level)
{
    static const std::array<PresentRow, 2> table{makeRow(10, 14, 20, 30, 1), makeRow(20, 15, 30, 50, 3)};
    if (!tutorialCompleted)
    {
        return {kPresentCP, 10};
    }
    std::size_t row = 0;
    if (level == 2)
    {
        row = 1;
    }
    else if (level != 1)
    {
        e2d::log("dungeon: no present row for level %u; level 1's is used", level);
    }
    return table[row][static_cast<std::size_t>(randomInt(0, 19))];
}

} // namespace dungeon_rules
