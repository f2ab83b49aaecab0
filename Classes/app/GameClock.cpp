/*
 * Turns one replaceable clock into a 32-bit count of seconds and a local calendar day number. Both
 * read through readClock, which prefers an installed source to the system clock, and both answer 0
 * for a negative reading.
 */
#include "app/GameClock.h"

#include <ctime>
#include <utility>

namespace {

std::function<std::int64_t()>& clockSource()
{
    static std::function<std::int64_t()> source;
    return source;
}

std::int64_t readClock()
{
    if (clockSource())
    {
        return clockSource()();
    }
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // January and February count as months 10 and 11 of the year before, which puts the leap day
    // at the very end of the counted year.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Days before the month in a year starting in March: April gives (153 * 1 + 2) / 5 = 31, the
    // length of March.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days; 719468 days lie between 0000-03-01 and 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

} // namespace

std::uint32_t getCurrentTime()
{
    const std::int64_t now = readClock();
    return now < 0 ? 0 : static_cast<std::uint32_t>(now);
}

std::uint32_t getDayIndex()
{
    const std::int64_t now = readClock();
    if (now < 0)
    {
        return 0;
    }
    const auto seconds = static_cast<std::time_t>(now);
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr)
    {
        return 0;
    }
    const std::int64_t days =
        daysFromCivil(static_cast<std::int64_t>(local.tm_year) + 1900, static_cast<unsigned>(local.tm_mon + 1),
                      static_cast<unsigned>(local.tm_mday));
    // A moment just after the epoch can still be 1969 in a zone west of Greenwich.
    if (days < 0)
    {
        return 0;
    }
    return days > 0xFFFFFFFFLL ? 0xFFFFFFFFU : static_cast<std::uint32_t>(days);
}

void setClockSourceForTest(std::function<std::int64_t()> source)
{
    clockSource() = std::move(source);
}
