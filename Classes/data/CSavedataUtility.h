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
    static CSavedataUpgrade* getSavedataUpgrade() { return getInstance()->getUpgrade(); }
    static CSavedataFood* getSavedataFood() { return getInstance()->getFood(); }
    static CSavedataTalk* getSavedataTalk() { return getInstance()->getTalk(); }

    // money x (1 - 0.05 x exploration balloon level), truncated, in single precision; never below 0.
    static std::uint32_t applyDepartureDiscount(std::uint32_t money);

    ~CSavedataUtility() override = default;

private:
    friend class TSingleton<CSavedataUtility>;
    CSavedataUtility() = default;
};
