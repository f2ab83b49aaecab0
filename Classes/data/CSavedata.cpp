#include "data/CSavedata.h"

#include "common/CommonDefines.h"
#include "data/CSavedataFood.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataStory.h"
#include "data/CSavedataTalk.h"
#include "data/CSavedataUpgrade.h"
#include "data/CSavedataUser.h"

namespace {

template <typename T> void releasePart(T*& part)
{
    if (part != nullptr)
    {
        part->release();
        part = nullptr;
    }
}

} // namespace

CSavedata::CSavedata()
{
    createParts();
}

CSavedata::~CSavedata()
{
    releaseParts();
}

void CSavedata::createParts()
{
    releaseParts();
    user_ = new CSavedataUser();
    story_ = new CSavedataStory();
    shop_ = new CSavedataShop();
    upgrade_ = new CSavedataUpgrade();
    food_ = new CSavedataFood();
    talk_ = new CSavedataTalk();
}

void CSavedata::releaseParts()
{
    releasePart(user_);
    releasePart(story_);
    releasePart(shop_);
    releasePart(upgrade_);
    releasePart(food_);
    releasePart(talk_);
}
