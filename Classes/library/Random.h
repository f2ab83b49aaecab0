#pragma once

#include <cstdint>

// The game's single random source: one reference MT19937 shared by all game code. Main thread only.

// Seeds the generator from the clock (and the C library's generator with the same value).
void initRandomSeed();
// Seeds the generator with a fixed value, leaving the C library's generator alone; tests use it.
void setRandomSeed(std::uint32_t seed);
// Makes every later initRandomSeed seed with this value instead of the clock, so a scripted run
// draws the same visitors and chances each time.
void fixRandomSeed(std::uint32_t seed);
// Returns the generator to its never-seeded state, as at program start; for tests.
void resetRandomSourceForTest();

std::uint32_t getRandomWord();
// A float in [0, 1]; 1.0 can occur.
float randomFloat();
// An integer from min to max inclusive; callers pass min <= max.
int randomInt(int min, int max);
// A float from centre - range to centre + range.
float randomRange(float centre, float range);
