/*
 * Gives the whole program one way to reach the master tables. A static accessor fetches the single
 * instance and asks its virtual getter, which returns the pointer the constructor stored. The
 * first accessor called therefore creates the registry with all its tables, not just the one asked
 * for, unless initialize has run earlier. Callers borrow the pointers, since the registry deletes
 * the tables in its destructor.
 */
#pragma once

#include "data/CDatabaseAchievement.h"
#include "data/CDatabaseBasicStuff.h"
#include "data/CDatabaseDungeon.h"
#include "data/CDatabaseDungeonTalk.h"
#include "data/CDatabaseEvent.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseMainCharacter.h"
#include "data/CDatabaseMission.h"
#include "data/CDatabaseNeoStuff.h"
#include "data/CDatabaseOrder.h"
#include "data/CDatabasePunyon.h"
#include "data/CDatabaseShopTalk.h"
#include "data/CDatabaseStory.h"
#include "data/CDatabaseTalk.h"
#include "data/CDatabaseUpgrade.h"
#include "data/CDatabaseVisitor.h"
#include "data/CDatabaseVisitorTalk.h"
#include "library/TSingleton.h"

// The single owner of every master table. Creating it parses every table; the tables then stay
// unchanged for the life of the program. Main thread only.
class CDatabase : public TSingleton<CDatabase>
{
public:
    // Overrides a virtual destructor of the base, so deleting the registry through a base pointer
    // still releases the tables.
    ~CDatabase() override;

    // Loads all master data at a moment of the caller's choosing; later calls load nothing.
    static void initialize();

    // For example, getStoryDatabase() goes to getInstance(), then getStoryTable(), then story_.
    // Since the last call is virtual, an override of a getter would also decide what the static
    // accessor returns.
    static CDatabaseStory* getStoryDatabase() { return getInstance()->getStoryTable(); }
    static CDatabaseMainCharacter* getMainCharacterDatabase() { return getInstance()->getMainCharacterTable(); }
    static CDatabaseBasicStuff* getBasicStuffDatabase() { return getInstance()->getBasicStuffTable(); }
    static CDatabaseNeoStuff* getNeoStuffDatabase() { return getInstance()->getNeoStuffTable(); }
    static CDatabaseFood* getFoodDatabase() { return getInstance()->getFoodTable(); }
    // The general, dungeon, shop and visitor talks are four separate tables; each accessor answers
    // from its own and none falls back on another.
    static CDatabaseTalk* getTalkDatabase() { return getInstance()->getTalkTable(); }
    static CDatabaseDungeon* getDungeonDatabase() { return getInstance()->getDungeonTable(); }
    static CDatabaseDungeonTalk* getDungeonTalkDatabase() { return getInstance()->getDungeonTalkTable(); }
    static CDatabaseShopTalk* getShopTalkDatabase() { return getInstance()->getShopTalkTable(); }
    static CDatabaseVisitor* getVisitorDatabase() { return getInstance()->getVisitorTable(); }
    static CDatabaseVisitorTalk* getVisitorTalkDatabase() { return getInstance()->getVisitorTalkTable(); }
    static CDatabasePunyon* getPunyonDatabase() { return getInstance()->getPunyonTable(); }
    static CDatabaseAchievement* getAchievementDatabase() { return getInstance()->getAchievementTable(); }
    static CDatabaseOrder* getOrderDatabase() { return getInstance()->getOrderTable(); }
    static CDatabaseMission* getMissionDatabase() { return getInstance()->getMissionTable(); }
    static CDatabaseUpgrade* getUpgradeDatabase() { return getInstance()->getUpgradeTable(); }
    static CDatabaseEvent* getEventDatabase() { return getInstance()->getEventTable(); }
    static CDatabaseGameParameter* getGameParameterDatabase() { return getInstance()->getGameParameterTable(); }

    // The const covers the registry's pointer, not the table behind it: the caller gets a pointer
    // to a table that is not const, shared with every other caller, so a change made through it
    // would be seen everywhere.
    virtual CDatabaseStory* getStoryTable() const { return story_; }
    virtual CDatabaseMainCharacter* getMainCharacterTable() const { return mainCharacter_; }
    virtual CDatabaseBasicStuff* getBasicStuffTable() const { return basicStuff_; }
    virtual CDatabaseNeoStuff* getNeoStuffTable() const { return neoStuff_; }
    virtual CDatabaseFood* getFoodTable() const { return food_; }
    virtual CDatabaseTalk* getTalkTable() const { return talk_; }
    virtual CDatabaseDungeon* getDungeonTable() const { return dungeon_; }
    virtual CDatabaseDungeonTalk* getDungeonTalkTable() const { return dungeonTalk_; }
    virtual CDatabaseShopTalk* getShopTalkTable() const { return shopTalk_; }
    virtual CDatabaseVisitor* getVisitorTable() const { return visitor_; }
    virtual CDatabaseVisitorTalk* getVisitorTalkTable() const { return visitorTalk_; }
    virtual CDatabasePunyon* getPunyonTable() const { return punyon_; }
    virtual CDatabaseAchievement* getAchievementTable() const { return achievement_; }
    virtual CDatabaseOrder* getOrderTable() const { return order_; }
    virtual CDatabaseMission* getMissionTable() const { return mission_; }
    virtual CDatabaseUpgrade* getUpgradeTable() const { return upgrade_; }
    virtual CDatabaseEvent* getEventTable() const { return event_; }
    // A new table needs a matching set: its include, a static accessor, a virtual getter like this
    // one, a field, and its creation and deletion in the source file. With the creation left out,
    // the accessor returns null instead of failing.
    virtual CDatabaseGameParameter* getGameParameterTable() const { return gameParameter_; }

private:
    // The base template makes the instance, and the constructor below is private, so it needs this
    // friendship. Other code cannot make a second registry, with a second set of tables, by
    // calling the constructor.
    friend class TSingleton<CDatabase>;
    CDatabase();

    // Owned; the game never destroys the registry, only tests do.
    CDatabaseStory* story_ = nullptr;
    // Raw pointers, so nothing is released by itself: a field without its delete in the destructor
    // leaks its table.
    CDatabaseMainCharacter* mainCharacter_ = nullptr;
    CDatabaseBasicStuff* basicStuff_ = nullptr;
    CDatabaseNeoStuff* neoStuff_ = nullptr;
    CDatabaseFood* food_ = nullptr;
    CDatabaseTalk* talk_ = nullptr;
    CDatabaseDungeon* dungeon_ = nullptr;
    CDatabaseDungeonTalk* dungeonTalk_ = nullptr;
    CDatabaseShopTalk* shopTalk_ = nullptr;
    CDatabaseVisitor* visitor_ = nullptr;
    CDatabaseVisitorTalk* visitorTalk_ = nullptr;
    CDatabasePunyon* punyon_ = nullptr;
    CDatabaseAchievement* achievement_ = nullptr;
    CDatabaseOrder* order_ = nullptr;
    CDatabaseMission* mission_ = nullptr;
    CDatabaseUpgrade* upgrade_ = nullptr;
    CDatabaseEvent* event_ = nullptr;
    CDatabaseGameParameter* gameParameter_ = nullptr;
};
