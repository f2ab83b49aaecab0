/*
 * Stores the player's values, bounds them on every set and maps each one to a short key of the
 * save object. Each add and sub method works out a new value and passes it to the matching set
 * method, so the upper bounds stand in one place. Saving and loading touch the fields directly and
 * pass by those bounds. The tutorial flags are numbered from 1 outside and from 0 in the vector
 * and in the keys.
 */
#include "data/CSavedataUser.h"

#include <algorithm>

namespace {
// Ceiling for the stamina maximum; stamina itself is bounded by the current maximum instead.
constexpr std::uint32_t kStaminaMaxBound = 999;
constexpr std::uint32_t kManpukuBound = 12;
constexpr std::uint32_t kMoneyBound = 99999999;
// Shared by the player's eggs and the support eggs, so a change here moves both limits.
constexpr std::uint32_t kEggBound = 99999;
// Shared by the rank and the notified rank.
constexpr std::uint32_t kRankBound = 99;
} // namespace

CSavedataUser::CSavedataUser() = default;

// The keys must match those in readObject exactly; a renamed key would lose the value in existing
// saves.
void CSavedataUser::writeObject(JsonObject& object) const
{
    putString(object, name_, "nam");
    putUInt(object, stamina_, "st");
    putUInt(object, staminaMax_, "stm");
    putUInt(object, manpuku_, "mpk");
    putUInt(object, money_, "mny");
    putUInt(object, egg_, "egg");
    putUInt(object, rank_, "rnk");
    putUInt(object, notifiedRank_, "rnkt");
    for (std::uint32_t i = 0; i < kTutorialCount; ++i)
    {
        // The key index starts at 0, so tutorial 1 is stored under index 0 and tutorial 36 under
        // index 35.
        putBoolAt(object, tutorialFlags_[i], "trl", i);
    }
    putString(object, supportId_, "spt");
    putUInt(object, supportEgg_, "spe");
    putUInt(object, secretBonusState_, "uwz");
    putBool(object, initialized_, "ini");
    putBool(object, cleared_, "clr");
    putBool(object, notificationAsked_, "ntf");
    putBool(object, reviewRequested_, "rvw");
    putBool(object, plusOneShown_, "plso");
    putBool(object, staminaUpdated_, "sud");
}

// Fills the fields without the set methods, so values are taken as stored and no bound is applied
// to them here.
void CSavedataUser::readObject(const JsonObject& object)
{
    getString(object, &name_, "nam");
    getUInt(object, &stamina_, "st");
    getUInt(object, &staminaMax_, "stm");
    getUInt(object, &manpuku_, "mpk");
    getUInt(object, &money_, "mny");
    getUInt(object, &egg_, "egg");
    getUInt(object, &rank_, "rnk");
    getUInt(object, &notifiedRank_, "rnkt");
    // Unlike the other values, a tutorial flag whose key is missing is cleared.
    for (std::uint32_t i = 0; i < kTutorialCount; ++i)
    {
        // A fresh local for each flag is what gives a missing key the value false; passing the old
        // flag would keep it.
        bool shown = false;
        getBoolAt(object, &shown, "trl", i);
        tutorialFlags_[i] = shown;
    }
    getString(object, &supportId_, "spt");
    getUInt(object, &supportEgg_, "spe");
    getUInt(object, &secretBonusState_, "uwz");
    getBool(object, &initialized_, "ini");
    getBool(object, &cleared_, "clr");
    getBool(object, &notificationAsked_, "ntf");
    getBool(object, &reviewRequested_, "rvw");
    getBool(object, &plusOneShown_, "plso");
    getBool(object, &staminaUpdated_, "sud");
}

std::string CSavedataUser::getName() const
{
    return name_;
}
void CSavedataUser::setName(const std::string& name)
{
    assign(name_, name);
}

std::uint32_t CSavedataUser::getStamina() const
{
    return stamina_;
}
void CSavedataUser::setStamina(std::uint32_t n)
{
    // The bound is the maximum at this moment: with a maximum of 20, a set to 25 stores 20.
    // Whoever raises both must raise the maximum first.
    assign(stamina_, std::min(n, staminaMax_));
}
void CSavedataUser::addStamina(std::uint32_t n)
{
    setStamina(getStamina() + n);
}
void CSavedataUser::subStamina(std::uint32_t n)
{
    // A plain unsigned 3 - 5 would wrap to 4294967294, and the bound in setStamina would turn that
    // into full stamina. The other sub methods use flooredSub for the same reason.
    setStamina(flooredSub(getStamina(), n));
}

std::uint32_t CSavedataUser::getStaminaMax() const
{
    return staminaMax_;
}
void CSavedataUser::setStaminaMax(std::uint32_t n)
{
    // Lowering the maximum does not touch the current stamina, which may then lie above it until
    // the next setStamina. Code that computes maximum minus stamina has to allow for this.
    assign(staminaMax_, std::min(n, kStaminaMaxBound));
}
void CSavedataUser::addStaminaMax(std::uint32_t n)
{
    setStaminaMax(getStaminaMax() + n);
}
void CSavedataUser::subStaminaMax(std::uint32_t n)
{
    setStaminaMax(flooredSub(getStaminaMax(), n));
}

std::uint32_t CSavedataUser::getManpuku() const
{
    return manpuku_;
}
void CSavedataUser::setManpuku(std::uint32_t n)
{
    // Amounts above the bound are dropped, not kept for later: 10 plus 5 ends at 12.
    assign(manpuku_, std::min(n, kManpukuBound));
}
void CSavedataUser::addManpuku(std::uint32_t n)
{
    setManpuku(getManpuku() + n);
}
void CSavedataUser::subManpuku(std::uint32_t n)
{
    setManpuku(flooredSub(getManpuku(), n));
}

std::uint32_t CSavedataUser::getMoney() const
{
    return money_;
}
void CSavedataUser::setMoney(std::uint32_t n)
{
    assign(money_, std::min(n, kMoneyBound));
}
void CSavedataUser::addMoney(std::uint32_t n)
{
    setMoney(getMoney() + n);
}
void CSavedataUser::subMoney(std::uint32_t n)
{
    setMoney(flooredSub(getMoney(), n));
}

std::uint32_t CSavedataUser::getEgg() const
{
    return egg_;
}
void CSavedataUser::setEgg(std::uint32_t n)
{
    assign(egg_, std::min(n, kEggBound));
}
void CSavedataUser::addEgg(std::uint32_t n)
{
    setEgg(getEgg() + n);
}
void CSavedataUser::subEgg(std::uint32_t n)
{
    setEgg(flooredSub(getEgg(), n));
}

std::uint32_t CSavedataUser::getRank() const
{
    return rank_;
}
void CSavedataUser::setRank(std::uint32_t n)
{
    assign(rank_, std::min(n, kRankBound));
}
void CSavedataUser::addRank(std::uint32_t n)
{
    setRank(getRank() + n);
}
void CSavedataUser::subRank(std::uint32_t n)
{
    setRank(flooredSub(getRank(), n));
}

std::uint32_t CSavedataUser::getNotifiedRank() const
{
    return notifiedRank_;
}
void CSavedataUser::setNotifiedRank(std::uint32_t n)
{
    // Independent of the rank itself: nothing here keeps it at or below rank_.
    assign(notifiedRank_, std::min(n, kRankBound));
}
void CSavedataUser::addNotifiedRank(std::uint32_t n)
{
    setNotifiedRank(getNotifiedRank() + n);
}
void CSavedataUser::subNotifiedRank(std::uint32_t n)
{
    setNotifiedRank(flooredSub(getNotifiedRank(), n));
}

std::string CSavedataUser::getSupportId() const
{
    return supportId_;
}
void CSavedataUser::setSupportId(const std::string& id)
{
    assign(supportId_, id);
}

std::uint32_t CSavedataUser::getSupportEgg() const
{
    return supportEgg_;
}
void CSavedataUser::setSupportEgg(std::uint32_t n)
{
    assign(supportEgg_, std::min(n, kEggBound));
}
void CSavedataUser::addSupportEgg(std::uint32_t n)
{
    setSupportEgg(getSupportEgg() + n);
}
void CSavedataUser::subSupportEgg(std::uint32_t n)
{
    setSupportEgg(flooredSub(getSupportEgg(), n));
}

std::uint32_t CSavedataUser::getSecretBonusState() const
{
    return secretBonusState_;
}
void CSavedataUser::setSecretBonusState(std::uint32_t state)
{
    // Stored without a range check.
    assign(secretBonusState_, state);
}

bool CSavedataUser::isInitialized() const
{
    return initialized_;
}
void CSavedataUser::setInitialized(bool value)
{
    assign(initialized_, value);
}
bool CSavedataUser::isCleared() const
{
    return cleared_;
}
void CSavedataUser::setCleared(bool value)
{
    assign(cleared_, value);
}
bool CSavedataUser::isNotificationAsked() const
{
    return notificationAsked_;
}
void CSavedataUser::setNotificationAsked(bool value)
{
    assign(notificationAsked_, value);
}
bool CSavedataUser::isReviewRequested() const
{
    return reviewRequested_;
}
void CSavedataUser::setReviewRequested(bool value)
{
    assign(reviewRequested_, value);
}
bool CSavedataUser::isPlusOneShown() const
{
    return plusOneShown_;
}
void CSavedataUser::setPlusOneShown(bool value)
{
    assign(plusOneShown_, value);
}
bool CSavedataUser::isStaminaUpdated() const
{
    return staminaUpdated_;
}
void CSavedataUser::setStaminaUpdated(bool value)
{
    assign(staminaUpdated_, value);
}

bool CSavedataUser::isTutorialShown(std::uint32_t tutorial) const
{
    // The range test comes first and short-circuits, so number 0 or 37 never reaches the vector.
    // Number 1 reads index 0.
    return tutorial >= 1 && tutorial <= kTutorialCount && tutorialFlags_[tutorial - 1];
}

void CSavedataUser::setTutorialShown(std::uint32_t tutorial, bool shown)
{
    if (tutorial < 1 || tutorial > kTutorialCount)
    {
        return;
    }
    // An element of a vector<bool> is a proxy and not a bool reference, so the flag is written
    // directly. The object is marked dirty by hand, even when the flag already had this value.
    tutorialFlags_[tutorial - 1] = shown;
    markDirty();
}
