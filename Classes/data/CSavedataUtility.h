#pragma once

#include "data/CSavedata.h"
#include "library/TSingleton.h"

#include <cstdint>

// The game's rules over the save data; the singleton through which the game reaches every part.
// TODO: the clock, daily reset, stamina, sales and the other rules.
class CSavedataUtility : public CSavedata, public TSingleton<CSavedataUtility>
{
public:
    using TSingleton<CSavedataUtility>::getInstance;

    static CSavedataUser* getSavedataUser() { return getInstance()->getUser(); }
    static CSavedataStory* getSavedataStory() { return getInstance()->getStory(); }
    static CSavedataShop* getSavedataShop() { return getInstance()->getShop(); }
    static CSavedataMission* getSavedataMission() { return getInstance()->getMission(); }
    static CSavedataUpgrade* getSavedataUpgrade() { return getInstance()->getUpgrade(); }
    static CSavedataOrder* getSavedataOrder() { return getInstance()->getOrder(); }
    static CSavedataNeoStuff* getSavedataNeoStuff() { return getInstance()->getNeoStuff(); }
    static CSavedataFood* getSavedataFood() { return getInstance()->getFood(); }
    static CSavedataTalk* getSavedataTalk() { return getInstance()->getTalk(); }
    static CSavedataTime* getSavedataTime() { return getInstance()->getTime(); }
    static CSavedataLog* getSavedataLog() { return getInstance()->getLog(); }
    static CSavedataAchievement* getSavedataAchievement() { return getInstance()->getAchievement(); }
    static CSavedataConfig* getSavedataConfig() { return getInstance()->getConfig(); }

    // money x (1 - 0.05 x exploration balloon level), truncated, in single precision; never below 0.
    static std::uint32_t applyDepartureDiscount(std::uint32_t money);
    // How many of the dish can be made now: 0 unless it was obtained and is not a rainbow dish,
    // else the smallest stock of its ingredients.
    static std::uint32_t getCookableCount(std::uint32_t foodId);
    // 1 - 0.05 x revival balloon level, in single precision.
    static float getRevivalFactor();

    ~CSavedataUtility() override = default;

private:
    friend class TSingleton<CSavedataUtility>;
    CSavedataUtility() = default;
};
