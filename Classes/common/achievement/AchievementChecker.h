#pragma once

#include <cstdint>
#include <functional>

// Checks the achievements of one condition type right after a counted game event.
// TODO: the conditions, the cleared marks and the announcement; until they are built a check
// changes nothing.
void checkAchievements(std::uint32_t conditionType);

// For tests: every check is reported to observer; an empty function removes it.
void setAchievementCheckObserverForTest(std::function<void(std::uint32_t)> observer);
