// Writes a prepared save into a folder, exactly as the game's "--writable DIR" reads it: the save
// is made through the rules (CSavedataUtility) and the save parts, never written as JSON by hand.
// Usage: arbor_save_fixture DIR PRESET   (arbor_save_fixture --list names the presets)
//        arbor_save_fixture DIR --show   prints the values the game loads from DIR, a line per save
//                                        part: its file name and its values as one JSON object
//
// Each preset is one entry of kPresets: a name, one line on what the save holds, and a function
// that changes a new game set up by CSavedataUtility::setupNewGame. Other screens add their own
// entries; a preset builds on the helpers below rather than on another preset's details.
#include "app/GameClock.h"
#include "core/FileUtils.h"
#include "core/UserDefault.h"
#include "data/CDatabase.h"
#include "data/CDatabaseFood.h"
#include "data/CDatabaseGameParameter.h"
#include "data/CDatabaseStory.h"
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
#include "data/CSavedataUtility.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// ---- Helpers the presets share ----

// Every tutorial marked shown: the opening tutorial is completed and no screen starts one.
void completeTutorials(CSavedataUtility& rules)
{
    CSavedataUser* user = rules.getUser();
    for (std::uint32_t tutorial = 1; tutorial <= CSavedataUser::kTutorialCount; ++tutorial)
    {
        user->setTutorialShown(tutorial, true);
    }
}

// The market at the rank: every story of that rank and below played, its rank-up messages and
// the notification prompt already seen, so the home's check chain shows nothing on entry.
void reachRank(CSavedataUtility& rules, std::uint32_t rank)
{
    CSavedataUser* user = rules.getUser();
    user->setRank(rank);
    user->setNotifiedRank(rank);
    user->setNotificationAsked(true);
    CDatabaseStory* stories = CDatabase::getStoryDatabase();
    for (std::uint32_t i = 0; i < stories->getDataCount(); ++i)
    {
        const CStoryData story = stories->getDataWithIndex(i);
        if (story.rank <= rank)
        {
            rules.getStory()->setPlayed(story.id, true);
        }
    }
}

// Total sales of the market (all counted to shop 1) set to amount.
void setTotalSales(CSavedataUtility& rules, std::uint32_t amount)
{
    CSavedataShop* shop = rules.getShop();
    const std::uint32_t now = shop->getTotalSales();
    if (amount > now)
    {
        shop->addSalesTotal(1, amount - now);
    }
}

// The shop's first ordinary dish developed, on the menu's first slot, with count of each of its
// ingredients in stock: the shop sells to its visitors.
void stockShop(CSavedataUtility& rules, std::uint32_t shopId, std::uint32_t count)
{
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(shopId))
    {
        if (food.isRainbow())
        {
            continue;
        }
        for (const std::uint32_t stuffId : {food.stuffIds.first, food.stuffIds.second})
        {
            if (stuffId != 0)
            {
                rules.getNeoStuff()->addStock(stuffId, count);
                rules.getNeoStuff()->addObtainedTotal(stuffId, count);
            }
        }
        rules.getFood()->addCookCount(food.id, 1);
        CSavedataShop::Unit::FoodSet slot = rules.getShop()->getFoodSet(shopId, 0);
        slot.opened = true;
        slot.foodId = food.id;
        rules.getShop()->setFoodSet(shopId, 0, slot);
        return;
    }
}

// One more dish slot opened in the shop (the adviser's "open N slots" missions count them).
void openSlot(CSavedataUtility& rules, std::uint32_t shopId)
{
    const std::uint32_t open = rules.getShop()->getUnit(shopId).getOpenSlotCount();
    CSavedataShop::Unit::FoodSet slot = rules.getShop()->getFoodSet(shopId, open);
    slot.opened = true;
    rules.getShop()->setFoodSet(shopId, open, slot);
}

// ---- Presets ----

// The market square at rank 3: three shops open and stocked, plenty of money, two upgrade
// balloons bought (kinds 1 and 2) and chef 1's mission "open 4 slots" achieved, not collected.
void presetHome(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 3);
    rules.getUser()->setMoney(50000);
    rules.getUser()->setEgg(10);
    for (std::uint32_t shopId = 1; shopId <= 3; ++shopId)
    {
        stockShop(rules, shopId, 99);
    }
    openSlot(rules, 1);
    rules.getUpgrade()->addLevel(1, 1);
    rules.getUpgrade()->addLevel(2, 1);
    setTotalSales(rules, CDatabase::getGameParameterDatabase()->getTargetMoney(2));
}

// The home preset with the tutorials whose texts mark words in colour not yet shown: the
// development's and the level list's, the eat list's, the achievements', the shop's hint, its
// targets' and its chef's auto-set, the free development's.
void presetHighlights(CSavedataUtility& rules)
{
    presetHome(rules);
    for (const std::uint32_t tutorial : {4u, 16u, 29u, 30u, 31u, 33u, 34u, 35u})
    {
        rules.getUser()->setTutorialShown(tutorial, false);
    }
}

// The home preset with the total sales at rank 3's funds target: the next entry of the home
// ranks up and plays the rank-up effect.
void presetRankUp(CSavedataUtility& rules)
{
    presetHome(rules);
    setTotalSales(rules, CDatabase::getGameParameterDatabase()->getTargetMoney(3));
}

// The first market, rank 1 with the opening tutorial done, at rank 1's funds target: the next entry
// of the home ranks up and plays the rank-2 chapter, where the pastry chef comes back.
void presetRankUp2(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 1);
    rules.getUser()->setMoney(3000);
    stockShop(rules, 1, 20);
    setTotalSales(rules, CDatabase::getGameParameterDatabase()->getTargetMoney(1));
}

// The first rank-up's lessons still to come: rank 2 with the opening tutorial done but the square's
// balloon lesson, the balloon list's and the adviser's not yet shown; the bread shop stocked,
// money for a balloon and the total sales part of the way to rank 2's funds target.
void presetLessons(CSavedataUtility& rules)
{
    completeTutorials(rules);
    for (const std::uint32_t tutorial : {24u, 25u, 26u})
    {
        rules.getUser()->setTutorialShown(tutorial, false);
    }
    reachRank(rules, 2);
    rules.getUser()->setMoney(3000);
    rules.getUser()->setEgg(10);
    stockShop(rules, 1, 20);
    setTotalSales(rules, CDatabase::getGameParameterDatabase()->getTargetMoney(1) + 700);
}

// The market at rank 12 with rank 12's notice not yet seen: the next entry of the home shows the
// notice after the last rank, one window of three pages.
void presetPages(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 12);
    rules.getUser()->setNotifiedRank(11);
}

// The cook menu's dishes at rank 2 (two shops open): bread 102, 103 and 106 obtained with their
// ingredients in stock, 107 obtained without any, 104 with its hint open, 101 developable (its
// ingredient found, the chef's friendship reached), the rest locked; cake 201 obtained.
void presetCook(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 2);
    rules.getUser()->setMoney(5000);
    rules.getShop()->addFriendship(1, 1);
    rules.getShop()->addCP(1, 120);
    rules.getNeoStuff()->addObtainedTotal(1, 1);
    CDatabaseFood* table = CDatabase::getFoodDatabase();
    for (const std::uint32_t foodId : {102u, 103u, 106u, 107u, 201u})
    {
        rules.getFood()->addCookCount(foodId, 1);
        if (foodId == 107)
        {
            continue;
        }
        const CFoodData food = table->getDataWithID(foodId);
        for (const std::uint32_t stuffId : {food.stuffIds.first, food.stuffIds.second})
        {
            if (stuffId != 0)
            {
                rules.getNeoStuff()->addStock(stuffId, 3);
                rules.getNeoStuff()->addObtainedTotal(stuffId, 3);
            }
        }
    }
    rules.getFood()->setHintOpened(104, true);
}

// A hint development at rank 2: bread 101 (soft bread and fresh milk) hint-opened, its gathered
// ingredient obtained with 3 in stock, the bread chef at friendship 2; no dish obtained yet.
void presetDevelop(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 2);
    rules.getUser()->setMoney(5000);
    rules.getShop()->addFriendship(1, 1);
    const CFoodData food = CDatabase::getFoodDatabase()->getDataWithID(101);
    for (const std::uint32_t stuffId : {food.stuffIds.first, food.stuffIds.second})
    {
        if (stuffId != 0)
        {
            rules.getNeoStuff()->addStock(stuffId, 3);
            rules.getNeoStuff()->addObtainedTotal(stuffId, 3);
        }
    }
    rules.getFood()->setHintOpened(food.id, true);
}

// The quest road at rank 2 with nothing to take: the opening tutorial done, no dish developed,
// stamina 2 of 20 (below the bread chef's first level, 5) and 5 gold eggs. A departure asks for a
// heal first, then offers the world-tree leaf.
void presetQuest(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 2);
    rules.getUser()->setMoney(1000);
    rules.getUser()->setStaminaMax(20);
    rules.getUser()->setStamina(2);
    rules.getUser()->setEgg(5);
}

// The dungeon run at rank 1: the opening tutorial done, no dish developed (the world-tree leaf
// goes along), full stamina, money for the departure, and a video offer at every departure.
void presetDungeon(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 1);
    rules.getUser()->setMoney(1000);
    rules.getUser()->setStaminaMax(20);
    rules.getUser()->setStamina(20);
    rules.getUser()->setEgg(5);
    rules.getConfig()->setVideoFrequency(1);
    // No achievement banner crosses the shots when the ingredients come in.
    for (const CSavedataAchievement::Unit& unit : rules.getAchievement()->getUnits())
    {
        rules.getAchievement()->setCleared(unit.id, true);
    }
}

// Shop 1 of a one-shop market, entered from its car: one dish that sells from the first visitor
// (and again at the third), two more that cannot be cooked, slot 3 next to unlock with its 300
// chef points, 1990 fever points (the second sale starts the fever), two sales targets, and the
// visitors balloon at 30 so a visitor comes every 2 s and the fever lasts well past its shot.
void presetShop(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 1);
    rules.getUser()->setMoney(50000);
    rules.getUser()->setEgg(10);
    stockShop(rules, 1, 99);
    CSavedataShop* shop = rules.getShop();
    const CFoodData selling = CDatabase::getFoodDatabase()->getDataWithID(shop->getFoodSet(1, 0).foodId);
    std::vector<std::uint32_t> idle;
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(1))
    {
        const bool shares =
            food.stuffIds.first == selling.stuffIds.first || food.stuffIds.first == selling.stuffIds.second ||
            (food.stuffIds.second != 0 &&
             (food.stuffIds.second == selling.stuffIds.first || food.stuffIds.second == selling.stuffIds.second));
        if (!food.isRainbow() && food.id != selling.id && !shares && idle.size() < 2)
        {
            idle.push_back(food.id);
        }
    }
    for (std::size_t slot = 1; slot < 3; ++slot)
    {
        CSavedataShop::Unit::FoodSet set = shop->getFoodSet(1, slot);
        set.opened = true;
        if (slot - 1 < idle.size())
        {
            rules.getFood()->addCookCount(idle[slot - 1], 1);
            set.foodId = idle[slot - 1];
            set.visitCount = 2;
        }
        shop->setFoodSet(1, slot, set);
    }
    shop->setFeverPoint(1, 1990);
    shop->addCP(1, 300);
    shop->setMissionSet(1, 0, {selling.id, 5, 1});
    shop->setMissionSet(1, 1, {idle.empty() ? selling.id : idle[0], 2, 2});
    shop->setMissionBonus(1, 3);
    shop->setMissionNew(1, true);
    rules.getUpgrade()->addLevel(1, 30);
    // Every achievement already earned: no banner crosses the shots when a sale or the fever's end
    // would unlock one.
    for (const CSavedataAchievement::Unit& unit : rules.getAchievement()->getUnits())
    {
        rules.getAchievement()->setCleared(unit.id, true);
    }
}

// The market square at rank 3 for the chefs' flows: shop 1 holds talk 201 to hold and talk 200
// already played, its friendship points at level 1's threshold (entering it raises the level),
// order 1 completed and order 2 open with no wait left.
void presetChef(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 3);
    rules.getUser()->setMoney(50000);
    rules.getUser()->setEgg(10);
    for (std::uint32_t shopId = 1; shopId <= 3; ++shopId)
    {
        stockShop(rules, shopId, 99);
    }
    openSlot(rules, 1);
    CSavedataTalk* talks = rules.getTalk();
    talks->setEnabled(200, true);
    talks->setPlayed(200, true);
    talks->setEnabled(201, true);
    rules.getShop()->setFriendshipPoint(1, CDatabase::getGameParameterDatabase()->getFriendshipThreshold(1));
    CSavedataOrder* orders = rules.getOrder();
    orders->setState(1, CSavedataOrder::Unit::kStateCompleted);
    orders->setNew(1, false);
    orders->setState(2, CSavedataOrder::Unit::kStateOpened);
    orders->setNew(2, true);
    orders->setWaitTime(2, 0);
    // No achievement banner crosses the shots.
    for (const CSavedataAchievement::Unit& unit : rules.getAchievement()->getUnits())
    {
        rules.getAchievement()->setCleared(unit.id, true);
    }
}

// The market late in the game, at rank 12: every shop stocked, the first chef's first order
// completed and talk 200 played (the notebook lists them), its friendship at 5; no achievement
// earned yet, so the home's entry and the achievement window earn several at once.
void presetLate(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 12);
    rules.getUser()->setMoney(500000);
    for (std::uint32_t shopId = 1; shopId <= 6; ++shopId)
    {
        stockShop(rules, shopId, 99);
    }
    rules.getTalk()->setEnabled(200, true);
    rules.getTalk()->setPlayed(200, true);
    rules.getShop()->addFriendship(1, 5);
    rules.getOrder()->setState(1, CSavedataOrder::Unit::kStateCompleted);
    rules.getOrder()->setNew(1, false);
}

// A bonus scene's walk at rank 6 (every chef on the road): the opening tutorial done, the shop's
// rainbow dish in stock (taken along, it makes the bonus certain at the first wave's end), full
// stamina and no achievement left to announce.
template <std::uint32_t Shop> void presetBonus(CSavedataUtility& rules)
{
    completeTutorials(rules);
    reachRank(rules, 6);
    rules.getUser()->setReviewRequested(true);
    rules.getUser()->setMoney(1000);
    rules.getUser()->setStaminaMax(20);
    rules.getUser()->setStamina(20);
    for (const CFoodData& food : CDatabase::getFoodDatabase()->getDataWithShopCategory(Shop))
    {
        if (food.isRainbow())
        {
            rules.getFood()->addCookCount(food.id, 1);
            rules.getFood()->addStock(food.id, 1);
            break;
        }
    }
    for (const CSavedataAchievement::Unit& unit : rules.getAchievement()->getUnits())
    {
        rules.getAchievement()->setCleared(unit.id, true);
    }
}

struct Preset
{
    const char* name;
    const char* about;
    void (*build)(CSavedataUtility& rules);
};

const Preset kPresets[] = {
    {"home", "rank 3, tutorials done, shops 1-3 stocked, balloons 1 and 2, one achieved mission", presetHome},
    {"rankup", "the home preset with the total sales at rank 3's funds target", presetRankUp},
    {"rankup_2", "rank 1, tutorials done, the total sales at rank 1's funds target (the rank-2 chapter next)",
     presetRankUp2},
    {"highlights", "the home preset with the tutorials whose texts mark words in colour not yet shown",
     presetHighlights},
    {"lessons", "rank 2, opening tutorial done, the balloon and adviser lessons not yet shown", presetLessons},
    {"pages", "rank 12, tutorials done, rank 12's notice (three pages) not yet seen", presetPages},
    {"cook", "rank 2, tutorials done, bread dishes in every book state, cake 201 obtained", presetCook},
    {"develop", "rank 2, tutorials done, bread 101 hint-opened with its ingredient in stock", presetDevelop},
    {"quest", "rank 2, tutorials done, no dish, stamina 2 of 20, 5 eggs", presetQuest},
    {"dungeon", "rank 1, tutorials done, no dish, full stamina 20, a video offer at every departure", presetDungeon},
    {"bonus_1", "rank 6, tutorials done, shop 1's rainbow dish in stock, full stamina", presetBonus<1>},
    {"bonus_2", "rank 6, tutorials done, shop 2's rainbow dish in stock, full stamina", presetBonus<2>},
    {"bonus_3", "rank 6, tutorials done, shop 3's rainbow dish in stock, full stamina", presetBonus<3>},
    {"bonus_4", "rank 6, tutorials done, shop 4's rainbow dish in stock, full stamina", presetBonus<4>},
    {"bonus_5", "rank 6, tutorials done, shop 5's rainbow dish in stock, full stamina", presetBonus<5>},
    {"bonus_6", "rank 6, tutorials done, shop 6's rainbow dish in stock, full stamina", presetBonus<6>},
    {"shop", "rank 1, shop 1 with one selling dish, slot 3 to unlock for 300 CP, 1990 fever points, two targets",
     presetShop},
    {"late", "rank 12, every shop stocked, order 1 completed, talk 200 played, no achievement earned", presetLate},
    {"chef", "rank 3, shop 1 with a talk to hold and one played, friendship points at the threshold, order 1 "
             "completed, order 2 open",
     presetChef},
};

const Preset* findPreset(const char* name)
{
    for (const Preset& preset : kPresets)
    {
        if (std::strcmp(preset.name, name) == 0)
        {
            return &preset;
        }
    }
    return nullptr;
}

void listPresets(FILE* out)
{
    for (const Preset& preset : kPresets)
    {
        std::fprintf(out, "  %-12s %s\n", preset.name, preset.about);
    }
}

// Loads the save in folder as the game does and prints every part.
int showSave(const std::string& folder)
{
    e2d::FileUtils::getInstance()->setWritablePath(folder.back() == '/' ? folder : folder + "/");
    CDatabase::initialize();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    const bool loaded = rules->load();
    for (const CSavedataBase* part : rules->getParts())
    {
        JsonObject values;
        part->writeObject(values);
        std::printf("%s %s\n", part->getFileName().c_str(), nlohmann::json(values).dump().c_str());
    }
    e2d::UserDefault::destroyInstance();
    return loaded ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0)
    {
        listPresets(stdout);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[2], "--show") == 0 && argv[1][0] != '\0')
    {
        return showSave(argv[1]);
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s DIR PRESET | DIR --show\npresets:\n", argv[0]);
        listPresets(stderr);
        return 2;
    }
    // Written at the time and in the zone the scripted runs play at.
    setenv("TZ", "UTC", 1);
    tzset();
    setClockSourceForTest([] { return kScriptClockStart; });
    const Preset* preset = findPreset(argv[2]);
    if (preset == nullptr)
    {
        std::fprintf(stderr, "arbor_save_fixture: no preset named '%s'; the presets are:\n", argv[2]);
        listPresets(stderr);
        return 2;
    }
    std::string folder = argv[1];
    if (folder.empty())
    {
        std::fprintf(stderr, "arbor_save_fixture: the folder is empty\n");
        return 2;
    }
    if (folder.back() != '/')
    {
        folder += '/';
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "arbor_save_fixture: cannot make the folder %s\n", folder.c_str());
        return 1;
    }
    // A save already there would be merged into: the preset starts from a new game only.
    if (!std::filesystem::is_empty(folder, error) || error)
    {
        std::fprintf(stderr, "arbor_save_fixture: the folder %s is not empty\n", folder.c_str());
        return 1;
    }
    e2d::FileUtils::getInstance()->setWritablePath(folder);
    CDatabase::initialize();
    CSavedataUtility* rules = CSavedataUtility::getInstance();
    (void)rules->load();
    rules->setupNewGame();
    preset->build(*rules);
    rules->updateClock(false);
    const bool saved = rules->save(true);
    e2d::UserDefault::destroyInstance();
    if (!saved)
    {
        std::fprintf(stderr, "arbor_save_fixture: the save could not be written into %s\n", folder.c_str());
        return 1;
    }
    std::printf("arbor_save_fixture: wrote the preset '%s' into %s\n", preset->name, folder.c_str());
    return 0;
}
