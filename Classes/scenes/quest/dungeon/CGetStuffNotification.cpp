/*
 * Gives the first five ingredients of a dungeon a slot each, adds up what is gathered per slot and
 * slides the panel in with the totals. The outer node forwards its calls to the layout node, which
 * holds the slots. setup() has to come first, because it hands the slots the IDs that addStuff()
 * searches for. addStuff() only changes numbers in memory; the labels are written in show().
 */
#include "scenes/quest/dungeon/CGetStuffNotification.h"

#include "core/Log.h"
#include "data/CDatabase.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseNeoStuff.h"
#include "library/ScreenUtility.h"
#include "scene/ActionEase.h"
#include "scene/ActionIntervals.h"
#include "scene/Sprite.h"
#include "text/Label.h"

#include <algorithm>
#include <new>
#include <string>

void CGetStuffIcon::setup(const CNeoStuffData& stuff)
{
    // The picture is optional: without it the ID and count are still set, so the slot goes on
    // counting.
    if (icon != nullptr)
    {
        setSpriteFrameWithName(icon, stuff.getImageFileName());
        // Inside the frame's pale field, clear of the dark band that carries the count.
        fitSpriteToSide(icon, kIconSide);
    }
    stuffId = stuff.id;
    count = 0;
}

void CGetStuffIcon::updateCount()
{
    if (label != nullptr)
    {
        label->setString(std::to_string(count));
    }
}

const CLytBindings<CGetStuffNotificationNode>& CGetStuffNotificationNode::lytBindings()
{
    static const CLytBindings<CGetStuffNotificationNode> bindings{
        "Classes/scenes/quest/dungeon/CGetStuffNotification", {LYT_MEMBER(CGetStuffNotificationNode, mpItemNode)},
        {}, {}};
    return bindings;
}

void CGetStuffNotificationNode::setup(const CDungeonData& dungeon)
{
    std::vector<CNeoStuffData> list = CDatabase::getNeoStuffDatabase()->getDataWithDungeonID(dungeon.id);
    // Slots are filled in order of no; the stable sort keeps entries with equal numbers in the
    // order the database gave them.
    std::stable_sort(list.begin(), list.end(),
                     [](const CNeoStuffData& a, const CNeoStuffData& b) { return a.no < b.no; });
    if (list.size() > kEntryCount)
    {
        e2d::log("CGetStuffNotification: dungeon %u has %u ingredients; the panel shows the first %u", dungeon.id,
                 static_cast<unsigned>(list.size()), static_cast<unsigned>(kEntryCount));
    }
    for (std::size_t i = 0; i < list.size() && i < kEntryCount; ++i)
    {
        CGetStuffIcon& icon = icons_[i];
        // Layout tags start at 1, so slot 0 takes the entry tagged 1 and slot 4 the one tagged 5.
        icon.entry = mpItemNode != nullptr ? mpItemNode->getChildByTag(static_cast<int>(i) + 1) : nullptr;
        if (icon.entry != nullptr)
        {
            icon.icon = dynamic_cast<e2d::Sprite*>(icon.entry->getChildByTag(2));
            icon.label = dynamic_cast<e2d::Label*>(icon.entry->getChildByTag(3));
        }
        icon.setup(list[i]);
    }
}

void CGetStuffNotificationNode::addStuff(std::uint32_t stuffId, std::uint32_t count)
{
    for (CGetStuffIcon& icon : icons_)
    {
        // ID 0 marks a slot that setup() did not fill; without this test a call with ID 0 would
        // count into the first empty slot.
        if (icon.stuffId != 0 && icon.stuffId == stuffId)
        {
            icon.count += count;
            return;
        }
    }
}

void CGetStuffNotificationNode::show()
{
    for (CGetStuffIcon& icon : icons_)
    {
        icon.updateCount();
    }
    // The parent is what setup() hid, so it is the node to show and move; showing only this child
    // would leave it invisible.
    e2d::Node* panel = getParent() != nullptr ? getParent() : this;
    panel->setVisible(true);
    // Starts one full screen width right of its goal: on a screen 640 wide it goes from x 960 to
    // 320.
    panel->setPositionX(getScreenWidth() + getScreenHalfWidth());
    panel->runAction(e2d::EaseSineOut::create(
        e2d::MoveTo::create(0.5f, e2d::Vec2(getScreenHalfWidth(), panel->getPositionY()))));
}

CGetStuffNotification* CGetStuffNotification::create()
{
    auto* made = new (std::nothrow) CGetStuffNotification();
    if (made != nullptr && made->init())
    {
        made->autorelease();
        return made;
    }
    delete made;
    return nullptr;
}

bool CGetStuffNotification::init()
{
    if (!e2d::Node::init())
    {
        return false;
    }
    mpNode = CLytNode<CGetStuffNotificationNode>::createFromLyt("CGetStuffNotification");
    if (mpNode == nullptr)
    {
        return false;
    }
    mpNode->setOwner(this);
    addChild(mpNode);
    return true;
}

void CGetStuffNotification::setup(const CDungeonData& dungeon)
{
    mpNode->setup(dungeon);
    setPositionY(kPanelY);
    setVisible(false);
}

void CGetStuffNotification::addStuff(std::uint32_t stuffId, std::uint32_t count)
{
    mpNode->addStuff(stuffId, count);
}

void CGetStuffNotification::show()
{
    mpNode->show();
}
