#include "data/CSavedata.h"

#include "core/Ref.h"
#include "data/CSavedataAchievement.h"
#include "data/CSavedataConfig.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataMission.h"
#include "data/CSavedataNeoStuff.h"
#include "data/CSavedataOrder.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataTime.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"

CSavedata::CSavedata()
{
    createParts();
}

CSavedata::~CSavedata()
{
    releaseParts();
}

template <typename F> void CSavedata::forEachPart(F f) const
{
    CSavedataBase* const parts[] = {user_, story_, shop_, mission_, upgrade_,     order_, neoStuff_,
                                    food_, talk_,  time_, log_,     achievement_, config_};
    for (CSavedataBase* part : parts)
    {
        if (part != nullptr)
        {
            f(part);
        }
    }
}

bool CSavedata::save(bool force)
{
    if (!loaded_)
    {
        return false;
    }
    bool saved = true;
    forEachPart([&saved, force](CSavedataBase* part) { saved = part->save(force) && saved; });
    return saved;
}

bool CSavedata::load()
{
    bool loadedAll = true;
    forEachPart([&loadedAll](CSavedataBase* part) { loadedAll = part->load() && loadedAll; });
    loaded_ = true;
    return loadedAll;
}

void CSavedata::createParts()
{
    releaseParts();
    user_ = new CSavedataUser();
    story_ = new CSavedataStory();
    shop_ = new CSavedataShop();
    mission_ = new CSavedataMission();
    upgrade_ = new CSavedataUpgrade();
    order_ = new CSavedataOrder();
    neoStuff_ = new CSavedataNeoStuff();
    food_ = new CSavedataFood();
    talk_ = new CSavedataTalk();
    time_ = new CSavedataTime();
    log_ = new CSavedataLog();
    achievement_ = new CSavedataAchievement();
    config_ = new CSavedataConfig();
}

void CSavedata::releaseParts()
{
    e2d::safeReleaseNull(user_);
    e2d::safeReleaseNull(story_);
    e2d::safeReleaseNull(shop_);
    e2d::safeReleaseNull(mission_);
    e2d::safeReleaseNull(upgrade_);
    e2d::safeReleaseNull(order_);
    e2d::safeReleaseNull(neoStuff_);
    e2d::safeReleaseNull(food_);
    e2d::safeReleaseNull(talk_);
    e2d::safeReleaseNull(time_);
    e2d::safeReleaseNull(log_);
    e2d::safeReleaseNull(achievement_);
    e2d::safeReleaseNull(config_);
}
