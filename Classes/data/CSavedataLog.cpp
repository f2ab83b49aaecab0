/*
 * Holds seven independent counters and moves them to and from a JSON object. Each has the same
 * four methods: the setter clamps to the shared bound, and the add and sub methods compute a new
 * value from the getter and pass it to the setter. The clamp thus sits in one place per counter,
 * and no counter changes another.
 */
#include "data/CSavedataLog.h"

#include <algorithm>

namespace {
// A value equal to the bound is kept; a larger one passed to a setter is cut down to it.
constexpr std::uint32_t kCounterBound = 99999999;
} // namespace

CSavedataLog::CSavedataLog() = default;

// The keys are short names of their own, not derived from the fields, so a renamed field must keep
// its key for saved counts to be found again.
void CSavedataLog::writeObject(JsonObject& object) const
{
    putUInt(object, fmkCount_, "fmk");
    putUInt(object, cookResultCount_, "cfl");
    putUInt(object, balloonCount_, "bln");
    putUInt(object, loginDays_, "lg");
    putUInt(object, serialLoginDays_, "slg");
    putUInt(object, popupCount_, "pop");
    putUInt(object, videoCount_, "video");
}

// Loads straight into the fields without going through the setters, so an override of a setter is
// not called here. Each key must match the one in writeObject.
void CSavedataLog::readObject(const JsonObject& object)
{
    getUInt(object, &fmkCount_, "fmk");
    getUInt(object, &cookResultCount_, "cfl");
    getUInt(object, &balloonCount_, "bln");
    getUInt(object, &loginDays_, "lg");
    getUInt(object, &serialLoginDays_, "slg");
    getUInt(object, &popupCount_, "pop");
    getUInt(object, &videoCount_, "video");
}

std::uint32_t CSavedataLog::getFmkCount() const
{
    return fmkCount_;
}
void CSavedataLog::setFmkCount(std::uint32_t n)
{
    assign(fmkCount_, std::min(n, kCounterBound));
}
void CSavedataLog::addFmkCount(std::uint32_t n)
{
    // The sum is clamped by the setter: 99999990 plus 20 is stored as 99999999.
    setFmkCount(getFmkCount() + n);
}
void CSavedataLog::subFmkCount(std::uint32_t n)
{
    // The floor is needed because the counter is unsigned: 2 minus 3 would wrap to 4294967295,
    // which the setter would then store as 99999999.
    setFmkCount(flooredSub(getFmkCount(), n));
}

std::uint32_t CSavedataLog::getCookResultCount() const
{
    return cookResultCount_;
}
void CSavedataLog::setCookResultCount(std::uint32_t n)
{
    assign(cookResultCount_, std::min(n, kCounterBound));
}
void CSavedataLog::addCookResultCount(std::uint32_t n)
{
    setCookResultCount(getCookResultCount() + n);
}
void CSavedataLog::subCookResultCount(std::uint32_t n)
{
    setCookResultCount(flooredSub(getCookResultCount(), n));
}

std::uint32_t CSavedataLog::getBalloonCount() const
{
    return balloonCount_;
}
void CSavedataLog::setBalloonCount(std::uint32_t n)
{
    assign(balloonCount_, std::min(n, kCounterBound));
}
void CSavedataLog::addBalloonCount(std::uint32_t n)
{
    setBalloonCount(getBalloonCount() + n);
}
void CSavedataLog::subBalloonCount(std::uint32_t n)
{
    setBalloonCount(flooredSub(getBalloonCount(), n));
}

std::uint32_t CSavedataLog::getLoginDays() const
{
    return loginDays_;
}
void CSavedataLog::setLoginDays(std::uint32_t n)
{
    assign(loginDays_, std::min(n, kCounterBound));
}
void CSavedataLog::addLoginDays(std::uint32_t n)
{
    setLoginDays(getLoginDays() + n);
}
void CSavedataLog::subLoginDays(std::uint32_t n)
{
    setLoginDays(flooredSub(getLoginDays(), n));
}

std::uint32_t CSavedataLog::getSerialLoginDays() const
{
    return serialLoginDays_;
}
void CSavedataLog::setSerialLoginDays(std::uint32_t n)
{
    assign(serialLoginDays_, std::min(n, kCounterBound));
}
void CSavedataLog::addSerialLoginDays(std::uint32_t n)
{
    setSerialLoginDays(getSerialLoginDays() + n);
}
// Lowers the count by n; starting a run of days again from a given value is done with
// setSerialLoginDays instead.
void CSavedataLog::subSerialLoginDays(std::uint32_t n)
{
    setSerialLoginDays(flooredSub(getSerialLoginDays(), n));
}

std::uint32_t CSavedataLog::getPopupCount() const
{
    return popupCount_;
}
void CSavedataLog::setPopupCount(std::uint32_t n)
{
    assign(popupCount_, std::min(n, kCounterBound));
}
void CSavedataLog::addPopupCount(std::uint32_t n)
{
    setPopupCount(getPopupCount() + n);
}
void CSavedataLog::subPopupCount(std::uint32_t n)
{
    setPopupCount(flooredSub(getPopupCount(), n));
}

std::uint32_t CSavedataLog::getVideoCount() const
{
    return videoCount_;
}
void CSavedataLog::setVideoCount(std::uint32_t n)
{
    assign(videoCount_, std::min(n, kCounterBound));
}
// Independent of the popup counter: neither one's methods touch the other.
void CSavedataLog::addVideoCount(std::uint32_t n)
{
    setVideoCount(getVideoCount() + n);
}
void CSavedataLog::subVideoCount(std::uint32_t n)
{
    setVideoCount(flooredSub(getVideoCount(), n));
}
