#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The numeric rules of a dungeon run, over plain inputs. Each draws from the game's random source
// in a fixed order, so a seeded run replays the same.
namespace dungeon_rules {

// Punyons per spawn tick, 1 to 6: a base by rarity (5 for a rainbow dish), one more by chance and
// one more when the dish suits the dungeon's chef. One draw.
std::uint32_t nextPunyonNumber(bool rainbow, std::uint32_t rarity, bool categoryMatch);

// Which punyon of the kind's list comes. A kind of fewer than two punyons keeps the index inside
// its list; an empty list gives valid false.
struct PunyonChoice
{
    std::size_t index = 0;
    bool rare = false;
    bool valid = false;
};
// Bonus punyons are the last of the kind and draw nothing; others draw once for rarity.
PunyonChoice choosePunyon(std::size_t kindCount, bool bonus, bool dailyTaste);

// The ingredient a punyon carries: half the time (always for the bonus) the one the player holds
// least of, first in table order on ties; otherwise one at random. No ingredients give ID 1.
std::uint32_t selectStuff(const std::vector<std::uint32_t>& ids, const std::vector<std::uint32_t>& stocks,
                          bool bonus);

// How many of it: rare punyons L / 5 + 2, common ones more than 1 with probability (L + 1) / 31.
std::uint32_t stuffNumber(std::uint32_t harvestLevel, bool rare);
// What a bonus punyon carries: 30 at level 1, 50 at level 2.
std::uint32_t bonusStuffNumber(std::uint32_t level);

// The bonus event at a wave end: never in the opening tutorial; certain after 30 wave ends without
// one or with a rainbow dish; otherwise by chance (one draw).
bool drawBonus(bool tutorialCompleted, std::uint32_t waitCount, bool rainbow, bool dailyTaste);

// The present on the table, as (kind, amount) with kind 1 gold eggs, 2 chef points. A level other
// than 1 or 2 takes level 1's row.
std::pair<std::uint32_t, std::uint32_t> present(bool tutorialCompleted, std::uint32_t level);

} // namespace dungeon_rules
