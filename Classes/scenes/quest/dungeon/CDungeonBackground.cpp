/*
 * Builds the scrolling floor of a dungeon run and passes the calls for the table at its end on to
 * that table. setup comes first, since it makes the tiles and the table. startScroll and
 * stopScroll then move the floor between idle, scrolling and paused, and the scroll state decides
 * whether a start creates new actions or wakes the old ones.
 */
#include "scenes/quest/dungeon/CDungeonBackground.h"

#include "core/Log.h"
#include "data/CDatabaseDungeon.h"
#include "library/ScreenUtility.h"
#include "scene/ActionComposite.h"
#include "scene/ActionInstants.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "scenes/quest/dungeon/CDungeonTable.h"

#include <new>

CDungeonBackground* CDungeonBackground::create()
{
    auto* made = new (std::nothrow) CDungeonBackground();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

void CDungeonBackground::setup(const CDungeonData& dungeon)
{
    const float h = getScreenHeight();
    const std::string file = dungeon.getBackgroundFileName();
    float y = 0.0f;
    // With a screen 1000 high and tiles of 512, the tiles start at 0, 511, 1022 and 1533; the next
    // start, 2044, is past 2000 and ends the loop.
    while (y < 2.0f * h)
    {
        e2d::Sprite* tile = e2d::Sprite::create(file);
        // A tile one point high would advance y by 0 and the loop would never end.
        if (tile == nullptr || tile->getContentSize().height < 2.0f)
        {
            e2d::log("CDungeonBackground: no floor tile \"%s\"", file.c_str());
            break;
        }
        tile->setAnchorPoint(e2d::Vec2::ZERO);
        tile->setPosition(e2d::Vec2(0.0f, y));
        addChild(tile);
        tiles_.push_back(tile);
        // The tiles overlap by a point, so no seam opens while they scroll.
        y += tile->getContentSize().height - 1.0f;
    }
    table_ = CDungeonTable::create();
    if (table_ != nullptr)
    {
        table_->setup(dungeon);
        addChild(table_);
    }
}

void CDungeonBackground::startScroll()
{
    if (scrollState_ == ScrollState::Scrolling)
    {
        return;
    }
    for (e2d::Sprite* tile : tiles_)
    {
        // Paused tiles still hold their endless action, and a second one would move them twice as
        // fast.
        if (scrollState_ == ScrollState::Paused)
        {
            tile->resume();
            continue;
        }
        // Each tile sinks by its own height and is put back at its start, where the tile above has
        // just arrived. A 512-point tile takes 2.56 s a round.
        const float height = tile->getContentSize().height;
        e2d::Action* scroll = e2d::RepeatForever::create(
            e2d::Sequence::create(e2d::MoveBy::create(height / kScrollSpeed, e2d::Vec2(0.0f, -height)),
                                  e2d::Place::create(tile->getPosition()), nullptr));
        scroll->setTag(kScrollTag);
        tile->runAction(scroll);
    }
    // The state changes only after the loop, because each tile's branch depends on the old one.
    scrollState_ = ScrollState::Scrolling;
}

void CDungeonBackground::stopScroll()
{
    if (scrollState_ != ScrollState::Scrolling)
    {
        return;
    }
    for (e2d::Sprite* tile : tiles_)
    {
        tile->pause();
    }
    scrollState_ = ScrollState::Paused;
}

void CDungeonBackground::showTable(std::function<void()> callback)
{
    if (table_ != nullptr)
    {
        table_->show(std::move(callback));
    }
}

void CDungeonBackground::showSmokes()
{
    if (table_ != nullptr)
    {
        table_->showSmokes();
    }
}

void CDungeonBackground::showFood(const CFoodData& dish)
{
    if (table_ != nullptr)
    {
        table_->showFood(dish);
    }
}

void CDungeonBackground::showPresentBox(Present kind, std::uint32_t amount, std::function<void()> callback)
{
    if (table_ == nullptr)
    {
        return;
    }
    table_->dismissSmoke();
    table_->showPresentBox(kind, amount, std::move(callback));
}
