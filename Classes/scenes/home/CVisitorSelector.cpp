/*
 * Produces the visitors of one shop on a timer. setup must give the shop and the route before
 * startTimer, which sets the first wait and turns on the frame update. When the timer runs out,
 * update sets the next wait, draws a visitor from the database and hands it to onVisitorCreated.
 * The selector adds the visitor to no parent itself.
 */
#include "scenes/home/CVisitorSelector.h"

#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseVisitor.h"
#include "data/CSavedataShop.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scenes/home/CVisitor.h"

#include <new>

namespace {
constexpr float kSelectorFeverInterval = 0.4f;
} // namespace

CVisitorSelector* CVisitorSelector::create()
{
    auto* made = new (std::nothrow) CVisitorSelector();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CVisitorSelector::setup(ShopCategory shop, e2d::Node* route)
{
    shop_ = shop;
    route_ = route;
}

void CVisitorSelector::resetTimer()
{
    // The timer is replaced whole, so no time run up towards the last visitor counts towards the
    // next.
    timer_ = CTimer();
    if (CSavedataUtility::getSavedataShop()->isFever(shop_))
    {
        timer_.duration = kSelectorFeverInterval;
        return;
    }
    const float interval = CSavedataUtility::getInstance()->getVisitorInterval().first;
    timer_.duration = randomRange(interval / 2.0f, interval / 2.0f);
}

void CVisitorSelector::startTimer(bool arriveNow, float delay)
{
    resetTimer();
    if (arriveNow)
    {
        // Feeding the timer its own duration fills it: 0.4 of 0.4 s in a fever, so the first
        // update already finds it due.
        timer_.update(timer_.duration);
    }
    const float wait = CSavedataUtility::getSavedataShop()->isFever(shop_) ? 0.0f : delay;
    runAction(e2d::Sequence::createWithTwoActions(e2d::DelayTime::create(wait),
                                                  e2d::CallFunc::create([this] { scheduleUpdate(); })));
}

void CVisitorSelector::update(float dt)
{
    timer_.update(dt);
    // NOTE: a drawn duration of 0 is due at once (elapsed / 0 would never reach 1).
    if (timer_.elapsed < timer_.duration)
    {
        return;
    }
    // The next wait is set before the visitor is made, so a failed creation is tried again after a
    // full wait and not on the next frame.
    resetTimer();
    CVisitor* visitor = createVisitor();
    if (visitor != nullptr && onVisitorCreated)
    {
        onVisitorCreated(visitor);
    }
}

CVisitor* CVisitorSelector::createVisitor()
{
    const CVisitorData data = CDatabase::getVisitorDatabase()->getRandomDataWithShopCategory(shop_);
    // A shop no visitor of the table visits draws an empty record (character 0).
    CVisitor* visitor = data.characterId != 0 ? CVisitor::createWithID(data.characterId) : nullptr;
    if (visitor == nullptr)
    {
        // The failure would come back at each interval, so the flag keeps it to one log line per
        // selector.
        if (!noVisitorLogged_)
        {
            e2d::log("CVisitorSelector: no visitor of character %u can be built for shop %u; none is sent",
                     data.characterId, shop_);
            noVisitorLogged_ = true;
        }
        return nullptr;
    }
    visitor->setup(data, shop_, route_);
    return visitor;
}
