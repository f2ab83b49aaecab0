#pragma once

#include <cstdint>
#include <functional>

// The game's clock: all times of the game rules and their daily resets come from here.

// Seconds since 1970 from the clock, the low 32 bits of its value; 0 when the clock fails.
std::uint32_t getCurrentTime();

// The local calendar day of the current time, counted in days since 1970-01-01, so every new
// local day (the New Year after a leap year too) gives a larger number. 0 when the clock or the
// local-time conversion fails.
std::uint32_t getDayIndex();

// For tests: the clock reads its seconds since 1970 (negative for a failure) from source; an
// empty function restores the system clock.
void setClockSourceForTest(std::function<std::int64_t()> source);

// The clock of scripted runs and the saves prepared for them, unless a run names another:
// 2026-12-01 09:00 UTC, so their shots and saves never depend on the day they run.
constexpr std::int64_t kScriptClockStart = 1796115600;
