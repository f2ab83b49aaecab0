/*
 * Keeps the day marks, the last update time and four bounded timers, and copies them to and from
 * the save object. The timers do not run by themselves: callers move them with the add and sub
 * methods, which pass through the set method, where the upper bound is applied.
 */
#include "data/CSavedataTime.h"

#include "app/GameClock.h"

#include <algorithm>

namespace {
// Ceiling of healTime_ and manpukuTime_.
constexpr std::uint32_t kTimerBound = 3600;
// Ceiling of rollbackTime_ and twrivTime_.
constexpr std::uint32_t kCountdownBound = 172800;
} // namespace

// A new object starts at the clock's present day and time; a later readObject can replace both.
CSavedataTime::CSavedataTime() : startDay_(getDayIndex()), updateTime_(getCurrentTime()) {}

void CSavedataTime::writeObject(JsonObject& object) const
{
    putUInt(object, startDay_, "stt");
    putUInt(object, playDay_, "ply");
    putUInt(object, updateTime_, "upd");
    putUInt(object, healTime_, "hl");
    putUInt(object, manpukuTime_, "mpk");
    putUInt(object, rollbackTime_, "ttr");
    putUInt(object, twrivTime_, "twriv");
}

// Fills the fields directly, not through the setters. The keys must stay the same as in
// writeObject.
void CSavedataTime::readObject(const JsonObject& object)
{
    getUInt(object, &startDay_, "stt");
    getUInt(object, &playDay_, "ply");
    getUInt(object, &updateTime_, "upd");
    getUInt(object, &healTime_, "hl");
    getUInt(object, &manpukuTime_, "mpk");
    getUInt(object, &rollbackTime_, "ttr");
    getUInt(object, &twrivTime_, "twriv");
}

std::uint32_t CSavedataTime::getStartDay() const
{
    return startDay_;
}
void CSavedataTime::setStartDay(std::uint32_t day)
{
    assign(startDay_, day);
}
std::uint32_t CSavedataTime::getPlayDay() const
{
    return playDay_;
}
void CSavedataTime::setPlayDay(std::uint32_t day)
{
    assign(playDay_, day);
}
std::uint32_t CSavedataTime::getUpdateTime() const
{
    return updateTime_;
}
void CSavedataTime::setUpdateTime(std::uint32_t time)
{
    assign(updateTime_, time);
}

std::uint32_t CSavedataTime::getHealTime() const
{
    return healTime_;
}
void CSavedataTime::setHealTime(std::uint32_t n)
{
    assign(healTime_, std::min(n, kTimerBound));
}
void CSavedataTime::addHealTime(std::uint32_t n)
{
    // The setter cuts the sum: 3500 plus 200 is 3700, stored as 3600.
    setHealTime(getHealTime() + n);
}
void CSavedataTime::subHealTime(std::uint32_t n)
{
    // Floored at 0, as unsigned subtraction would wrap to a huge value that the setter would cut
    // to the full 3600.
    setHealTime(flooredSub(getHealTime(), n));
}

std::uint32_t CSavedataTime::getManpukuTime() const
{
    return manpukuTime_;
}
void CSavedataTime::setManpukuTime(std::uint32_t n)
{
    assign(manpukuTime_, std::min(n, kTimerBound));
}
void CSavedataTime::addManpukuTime(std::uint32_t n)
{
    setManpukuTime(getManpukuTime() + n);
}
void CSavedataTime::subManpukuTime(std::uint32_t n)
{
    setManpukuTime(flooredSub(getManpukuTime(), n));
}

std::uint32_t CSavedataTime::getRollbackTime() const
{
    return rollbackTime_;
}
void CSavedataTime::setRollbackTime(std::uint32_t n)
{
    assign(rollbackTime_, std::min(n, kCountdownBound));
}
void CSavedataTime::addRollbackTime(std::uint32_t n)
{
    setRollbackTime(getRollbackTime() + n);
}
void CSavedataTime::subRollbackTime(std::uint32_t n)
{
    setRollbackTime(flooredSub(getRollbackTime(), n));
}

std::uint32_t CSavedataTime::getTwrivTime() const
{
    return twrivTime_;
}
void CSavedataTime::setTwrivTime(std::uint32_t n)
{
    // Shares the larger bound with the rollback time: 200000 is stored as 172800.
    assign(twrivTime_, std::min(n, kCountdownBound));
}
void CSavedataTime::addTwrivTime(std::uint32_t n)
{
    setTwrivTime(getTwrivTime() + n);
}
void CSavedataTime::subTwrivTime(std::uint32_t n)
{
    setTwrivTime(flooredSub(getTwrivTime(), n));
}
