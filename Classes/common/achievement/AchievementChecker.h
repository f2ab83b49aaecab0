#pragma once

#include <cstdint>
#include <functional>

class CAchievementData;

// The achievement checks the game runs right after a counted event. An achievement whose
// condition holds is marked cleared in the save (written with the next save), queued for its
// banner and reported to the analytics tracker, once per save. Main thread only.

// Every achievement of the condition type, in table order.
void checkAchievements(std::uint32_t conditionType);
// Every achievement of the table, in table order.
void checkAllAchievements();
// Clears, announces and reports the achievement when it is not cleared yet and its condition holds.
void unlockAchievementIfMet(const CAchievementData& achievement);
// The achievement's condition over the save data; a type outside 1 to 25 never holds.
bool evaluateAchievementCondition(const CAchievementData& achievement);

// For tests: every checkAchievements call is also reported to observer; an empty function
// removes it.
void setAchievementCheckObserverForTest(std::function<void(std::uint32_t)> observer);
