#include "data/CSavedata.h"

#include "SaveFixture.h"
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

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kFileNames = {"user.dat",  "story.dat",       "shop.dat",  "mission.dat", "upgrade.dat",
                                             "order.dat", "stuff.dat",       "food.dat",  "talk.dat",    "time.dat",
                                             "log.dat",   "achievement.dat", "config.dat"};

std::vector<CSavedataBase*> partsOf(const CSavedata& root)
{
    return {root.getUser(),  root.getStory(),       root.getShop(),  root.getMission(), root.getUpgrade(),
            root.getOrder(), root.getNeoStuff(),    root.getFood(),  root.getTalk(),    root.getTime(),
            root.getLog(),   root.getAchievement(), root.getConfig()};
}

// Gives every part values other than its defaults.
void changeEveryPart(CSavedata& root)
{
    root.getUser()->setName("Bea Li");
    root.getUser()->setMoney(1234);
    root.getUser()->setTutorialShown(5, true);
    root.getStory()->setSkippable(CDatabase::getStoryDatabase()->getAllData().front().id, true);
    root.getShop()->addCP(3, 77);
    root.getShop()->setAutoSaleFinish(CSavedataShop::kUnboundedFinish);
    root.getMission()->setCleared(CDatabase::getMissionDatabase()->getAllData().front().id, true);
    root.getUpgrade()->addLevel(2, 3);
    root.getOrder()->setWaitTime(CDatabase::getOrderDatabase()->getAllData().front().id, 600);
    root.getNeoStuff()->addStock(CDatabase::getNeoStuffDatabase()->getAllData().front().id, 12);
    root.getFood()->addStock(CSavedataFood::kWorldTreeLeafId, 4);
    root.getFood()->setCookTime(CSavedataFood::kWorldTreeLeafId, 1700000000);
    root.getTalk()->setEnabled(CDatabase::getTalkDatabase()->getAllData().front().id, true);
    root.getTime()->setPlayDay(9);
    root.getLog()->addBalloonCount(2);
    root.getAchievement()->setCleared(CDatabase::getAchievementDatabase()->getAllData().front().id, true);
    root.getConfig()->setSeVolume(0.75f);
}

std::set<std::string> filesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.substr(name.size() - 4) == ".dat")
        {
            names.insert(name);
        }
    }
    return names;
}

class CSavedataTest : public SaveDataTest
{
protected:
    // The root the game uses; a test reads its parts through it.
    static CSavedata& root() { return *CSavedataUtility::getInstance(); }
};

TEST_F(CSavedataTest, PartsCarryTheirFileNames)
{
    std::vector<std::string> names;
    for (const CSavedataBase* part : partsOf(root()))
    {
        ASSERT_NE(part, nullptr);
        names.push_back(part->getFileName());
    }
    EXPECT_EQ(names, kFileNames);
}

TEST_F(CSavedataTest, NothingIsSavedBeforeTheFirstLoad)
{
    root().getUser()->setMoney(5);
    EXPECT_FALSE(root().save(true));
    EXPECT_TRUE(filesIn(writable_.path()).empty());
    EXPECT_EQ(storeText("user.dat"), "");
}

TEST_F(CSavedataTest, EveryPartSurvivesASaveAndALoad)
{
    ASSERT_TRUE(root().load());
    changeEveryPart(root());
    for (const CSavedataBase* part : partsOf(root()))
    {
        EXPECT_TRUE(part->isDirty()) << part->getFileName();
    }
    ASSERT_TRUE(root().save(false));
    // Taken after the save, so they hold the sequence number the save wrote.
    std::vector<std::string> texts;
    for (const CSavedataBase* part : partsOf(root()))
    {
        texts.push_back(part->makeSaveText());
    }
    EXPECT_EQ(filesIn(writable_.path()), std::set<std::string>(kFileNames.begin(), kFileNames.end()));

    // A new run: fresh parts at their defaults, then the load.
    CSavedataUtility::destroyInstanceForTest();
    setClockSourceForTest([] { return kNow + 86400 * 3; });
    std::vector<CSavedataBase*> fresh = partsOf(root());
    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        EXPECT_NE(fresh[i]->makeSaveText(), texts[i]) << kFileNames[i];
    }
    ASSERT_TRUE(root().load());
    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        EXPECT_EQ(fresh[i]->makeSaveText(), texts[i]) << kFileNames[i];
        EXPECT_FALSE(fresh[i]->isDirty()) << kFileNames[i];
    }
    EXPECT_EQ(root().getUser()->getName(), "Bea Li");
    EXPECT_TRUE(reports().empty());
}

TEST_F(CSavedataTest, OnlyChangedPartsAreWritten)
{
    ASSERT_TRUE(root().load());
    root().getUser()->addEgg(3);
    root().getConfig()->setBgm(false);
    ASSERT_TRUE(root().save(false));
    EXPECT_EQ(filesIn(writable_.path()), (std::set<std::string>{"config.dat", "user.dat"}));
    EXPECT_EQ(storeText("log.dat"), "");
    EXPECT_NE(storeText("user.dat"), "");

    // Nothing changed since: nothing is written again.
    std::filesystem::remove(writable_.path() + "user.dat");
    ASSERT_TRUE(root().save(false));
    EXPECT_FALSE(fileExists("user.dat"));
    ASSERT_TRUE(root().save(true));
    EXPECT_EQ(filesIn(writable_.path()).size(), kFileNames.size());
}

TEST_F(CSavedataTest, PartThatCannotBeWrittenStaysDirtyAndTheOthersAreWritten)
{
    ASSERT_TRUE(root().load());
    std::filesystem::create_directory(writable_.path() + "food.dat");
    root().getFood()->addStock(CSavedataFood::kWorldTreeLeafId, 1);
    root().getLog()->addLoginDays(1);
    root().getConfig()->setAd(false);
    EXPECT_FALSE(root().save(false));
    EXPECT_TRUE(root().getFood()->isDirty());
    EXPECT_FALSE(root().getLog()->isDirty());
    EXPECT_FALSE(root().getConfig()->isDirty());
    EXPECT_TRUE(fileExists("log.dat"));
    EXPECT_TRUE(fileExists("config.dat"));
}

TEST_F(CSavedataTest, BrokenPartKeepsItsDefaultsAndIsRewrittenByTheNextForcedSave)
{
    writeFile("food.dat", "not a save");
    setStoreText("log.dat", encode(R"({"lg":4})"));
    EXPECT_FALSE(root().load());
    EXPECT_TRUE(root().isLoaded());
    EXPECT_EQ(reports(), std::vector<std::string>{"1"});
    EXPECT_EQ(root().getLog()->getLoginDays(), 4u);
    EXPECT_EQ(root().getFood()->getStock(CSavedataFood::kWorldTreeLeafId), 0u);

    ASSERT_TRUE(root().save(true));
    // The defaults the part kept replace the text it could not read.
    EXPECT_EQ(fileText("food.dat"), root().getFood()->makeSaveText());
}

} // namespace
