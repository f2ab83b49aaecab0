/*
 * Creates every master table together and deletes them together, so the registry's life bounds
 * that of each table. A table added here needs its new in the constructor and its delete in the
 * destructor.
 */
#include "data/CDatabase.h"

CDatabase::CDatabase()
{
    // Assigned in the body, not in an initialiser list; until its line runs, a table's pointer is
    // still the null given in the class.
    story_ = new CDatabaseStory();
    mainCharacter_ = new CDatabaseMainCharacter();
    basicStuff_ = new CDatabaseBasicStuff();
    neoStuff_ = new CDatabaseNeoStuff();
    food_ = new CDatabaseFood();
    talk_ = new CDatabaseTalk();
    dungeon_ = new CDatabaseDungeon();
    dungeonTalk_ = new CDatabaseDungeonTalk();
    shopTalk_ = new CDatabaseShopTalk();
    visitor_ = new CDatabaseVisitor();
    visitorTalk_ = new CDatabaseVisitorTalk();
    punyon_ = new CDatabasePunyon();
    achievement_ = new CDatabaseAchievement();
    order_ = new CDatabaseOrder();
    mission_ = new CDatabaseMission();
    upgrade_ = new CDatabaseUpgrade();
    event_ = new CDatabaseEvent();
    gameParameter_ = new CDatabaseGameParameter();
}

// NOTE: the game never destroys the registry; releasing the tables keeps test runs leak-free.
CDatabase::~CDatabase()
{
    delete story_;
    delete mainCharacter_;
    delete basicStuff_;
    delete neoStuff_;
    delete food_;
    delete talk_;
    delete dungeon_;
    delete dungeonTalk_;
    delete shopTalk_;
    delete visitor_;
    delete visitorTalk_;
    delete punyon_;
    delete achievement_;
    delete order_;
    delete mission_;
    delete upgrade_;
    delete event_;
    delete gameParameter_;
}

void CDatabase::initialize()
{
    // The returned pointer is dropped on purpose: asking for the instance is what creates it.
    getInstance();
}
