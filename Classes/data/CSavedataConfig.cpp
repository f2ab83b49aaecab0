/*
 * Holds the player's settings and moves them to and from the save part's JSON object. Setters
 * store through assign, which marks the part dirty even when the value is unchanged, so the next
 * unforced save writes it. The add and sub methods compute a new value from the getter and pass it
 * to the matching setter, which keeps the upper bounds in one place. Loading fills the fields
 * directly and leaves the dirty flag alone.
 */
#include "data/CSavedataConfig.h"

#include <algorithm>

#include <cmath>

namespace {

constexpr std::uint32_t kFrequencyBound = 99999999;

// At most 1, no lower bound; a value that is not a number is taken as silence, so the stored
// text stays a number.
float boundedVolume(float volume)
{
    // The NaN test has to come first: std::min(NaN, 1.0f) compares false and would return the NaN.
    return std::isnan(volume) ? 0.0f : std::min(volume, 1.0f);
}

// Takes off at most the volume itself, so too large a step ends at 0: 0.3 less 0.5 becomes 0.3 -
// 0.3. A negative n raises the volume, and the setter then caps it at 1.
float flooredVolume(float volume, float n)
{
    return volume - std::min(n, volume);
}

} // namespace

const char* const CSavedataConfig::kDefaultShareMessage =
    "【<foodname>】完成！\nhttps://arbor.game/market\n#世界树市集\n";

CSavedataConfig::CSavedataConfig() = default;

// Each key and its JSON kind must match readObject. The base also calls this after a load to learn
// which kind each key should have, so a changed kind makes older saves report a mistyped value.
void CSavedataConfig::writeObject(JsonObject& object) const
{
    putBool(object, bgm_, "bgm");
    putBool(object, se_, "se");
    putBool(object, sellsNotification_, "sells");
    putBool(object, staminaNotification_, "stamina");
    putBool(object, manpukuNotification_, "manpuku");
    putFloat(object, "bgmvolume", bgmVolume_);
    putFloat(object, "sevolume", seVolume_);
    putBool(object, ad_, "ad");
    putUInt(object, popupFrequency_, "popfreq");
    putUInt(object, videoFrequency_, "vdofreq");
    putString(object, shareMessage_, "sharemsg");
    putUInt(object, informationNo_, "infono");
    // Marks are stored by position as "new_0", "new_1" and so on, so reordering them would give
    // old flags to other marks.
    for (std::uint32_t i = 0; i < kNewMarkCount; ++i)
    {
        putBoolAt(object, newMarks_[i], "new", i);
    }
}

// A key missing from an older save leaves its field as it was, so a newly added setting keeps its
// initial value.
void CSavedataConfig::readObject(const JsonObject& object)
{
    getBool(object, &bgm_, "bgm");
    getBool(object, &se_, "se");
    getBool(object, &sellsNotification_, "sells");
    getBool(object, &staminaNotification_, "stamina");
    getBool(object, &manpukuNotification_, "manpuku");
    getFloat(object, &bgmVolume_, "bgmvolume");
    getFloat(object, &seVolume_, "sevolume");
    getBool(object, &ad_, "ad");
    getUInt(object, &popupFrequency_, "popfreq");
    getUInt(object, &videoFrequency_, "vdofreq");
    getString(object, &shareMessage_, "sharemsg");
    getUInt(object, &informationNo_, "infono");
    for (std::uint32_t i = 0; i < kNewMarkCount; ++i)
    {
        getBoolAt(object, &newMarks_[i], "new", i);
    }
}

bool CSavedataConfig::isBgm() const
{
    return bgm_;
}
void CSavedataConfig::setBgm(bool on)
{
    assign(bgm_, on);
}
bool CSavedataConfig::isSe() const
{
    return se_;
}
void CSavedataConfig::setSe(bool on)
{
    assign(se_, on);
}
bool CSavedataConfig::isSellsNotification() const
{
    return sellsNotification_;
}
void CSavedataConfig::setSellsNotification(bool on)
{
    assign(sellsNotification_, on);
}
bool CSavedataConfig::isStaminaNotification() const
{
    return staminaNotification_;
}
void CSavedataConfig::setStaminaNotification(bool on)
{
    assign(staminaNotification_, on);
}
bool CSavedataConfig::isManpukuNotification() const
{
    return manpukuNotification_;
}
void CSavedataConfig::setManpukuNotification(bool on)
{
    assign(manpukuNotification_, on);
}

float CSavedataConfig::getBgmVolume() const
{
    return bgmVolume_;
}
void CSavedataConfig::setBgmVolume(float volume)
{
    assign(bgmVolume_, boundedVolume(volume));
}
// A step past the top stops at 1: 0.9 plus 0.3 stores 1.
void CSavedataConfig::addBgmVolume(float n)
{
    setBgmVolume(getBgmVolume() + n);
}
void CSavedataConfig::subBgmVolume(float n)
{
    setBgmVolume(flooredVolume(getBgmVolume(), n));
}
float CSavedataConfig::getSeVolume() const
{
    return seVolume_;
}
void CSavedataConfig::setSeVolume(float volume)
{
    assign(seVolume_, boundedVolume(volume));
}
void CSavedataConfig::addSeVolume(float n)
{
    setSeVolume(getSeVolume() + n);
}
void CSavedataConfig::subSeVolume(float n)
{
    setSeVolume(flooredVolume(getSeVolume(), n));
}

bool CSavedataConfig::isAd() const
{
    return ad_;
}
void CSavedataConfig::setAd(bool on)
{
    assign(ad_, on);
}

std::uint32_t CSavedataConfig::getPopupFrequency() const
{
    return popupFrequency_;
}
void CSavedataConfig::setPopupFrequency(std::uint32_t n)
{
    assign(popupFrequency_, std::min(n, kFrequencyBound));
}
// The sum is formed in 32 bits before the setter caps it: 99999990 plus 20 stores 99999999, while
// a huge n wraps first, so 10 plus 4294967295 stores 9.
void CSavedataConfig::addPopupFrequency(std::uint32_t n)
{
    setPopupFrequency(getPopupFrequency() + n);
}
void CSavedataConfig::subPopupFrequency(std::uint32_t n)
{
    setPopupFrequency(flooredSub(getPopupFrequency(), n));
}
std::uint32_t CSavedataConfig::getVideoFrequency() const
{
    return videoFrequency_;
}
void CSavedataConfig::setVideoFrequency(std::uint32_t n)
{
    assign(videoFrequency_, std::min(n, kFrequencyBound));
}
void CSavedataConfig::addVideoFrequency(std::uint32_t n)
{
    setVideoFrequency(getVideoFrequency() + n);
}
// Stops at 0 instead of wrapping: 3 less 5 takes off 3.
void CSavedataConfig::subVideoFrequency(std::uint32_t n)
{
    setVideoFrequency(flooredSub(getVideoFrequency(), n));
}

// Any "<foodname>" in the message is returned as it stands, not replaced.
std::string CSavedataConfig::getShareMessage() const
{
    return shareMessage_;
}
void CSavedataConfig::setShareMessage(const std::string& message)
{
    assign(shareMessage_, message);
}

std::uint32_t CSavedataConfig::getInformationNo() const
{
    return informationNo_;
}
void CSavedataConfig::setInformationNo(std::uint32_t no)
{
    assign(informationNo_, no);
}

bool CSavedataConfig::isNew(std::uint32_t index) const
{
    // The range check must stay on the left, as it keeps an index past the end from reaching the
    // array.
    return index < kNewMarkCount && newMarks_[index];
}

// An index out of range changes nothing and does not mark the part dirty.
void CSavedataConfig::setNew(std::uint32_t index, bool on)
{
    if (index < kNewMarkCount)
    {
        assign(newMarks_[index], on);
    }
}
