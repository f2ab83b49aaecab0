/*
 * Tests the root that loads and saves all the save parts together, each part kept both in its own
 * file and in the settings store. The first half covers which parts get written, round trips and
 * unreadable data. The second half checks that one save is a unit: it repeats a save while
 * stopping or failing it at one write after another, then loads the folder and compares the result
 * with the states before and after the change. Each new run drops the root in use and must load
 * before it can save.
 */
#include "data/CSavedata.h"

#include "SaveFixture.h"
#include "core/Log.h"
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
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The order must match partsOf, because tests pair a part with its name by index. A part added to
// one list needs the same place in the other.
const std::vector<std::string> kFileNames = {"user.dat",  "story.dat",       "shop.dat",  "mission.dat", "upgrade.dat",
                                             "order.dat", "stuff.dat",       "food.dat",  "talk.dat",    "time.dat",
                                             "log.dat",   "achievement.dat", "config.dat"};

// The pointers lead into the given root. Once a test has started a new run they must be fetched
// again from the new root.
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
    // 0.75 has an exact binary form, so the volume can pass through text and come back equal.
    root.getConfig()->setSeVolume(0.75f);
}

// Only names ending in .dat are collected, so the settings store's own files do not disturb the
// comparisons. The set makes the result independent of the order in which the folder is read.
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

// root() asks for the instance on each call, so after the instance is destroyed the next call
// gives a fresh root with default values.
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
    // Even a forced save is refused before a load. Otherwise the defaults in memory could replace
    // a save that has not been read yet.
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
        // save(false) writes only changed parts, so a part that is not dirty here would be left
        // out of the round trip.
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
    // The new run starts three days later, 3 * 86400 = 259200 seconds, so a value taken from the
    // clock instead of the save would show up as a difference.
    setClockSourceForTest([] { return kNow + 86400 * 3; });
    std::vector<CSavedataBase*> fresh = partsOf(root());
    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        // Without this check the comparison after the load could pass for a part whose defaults
        // already equal the saved values.
        EXPECT_NE(fresh[i]->makeSaveText(), texts[i]) << kFileNames[i];
    }
    ASSERT_TRUE(root().load());
    for (std::size_t i = 0; i < fresh.size(); ++i)
    {
        // The pointers taken before the load are still used here: loading fills the existing parts
        // and does not replace them.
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
    // An unchanged part must be absent from the store as well as from the folder.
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
    // A folder that already bears the file's name makes writing food.dat fail, while the other
    // parts can still be written.
    std::filesystem::create_directory(writable_.path() + "food.dat");
    root().getFood()->addStock(CSavedataFood::kWorldTreeLeafId, 1);
    root().getLog()->addLoginDays(1);
    root().getConfig()->setAd(false);
    // The result is false as soon as one part fails, but the parts that were written lose their
    // dirty flag. Food keeps its flag, so a later save tries it again.
    EXPECT_FALSE(root().save(false));
    EXPECT_TRUE(root().getFood()->isDirty());
    EXPECT_FALSE(root().getLog()->isDirty());
    EXPECT_FALSE(root().getConfig()->isDirty());
    EXPECT_TRUE(fileExists("log.dat"));
    EXPECT_TRUE(fileExists("config.dat"));
}

TEST_F(CSavedataTest, BrokenPartKeepsItsDefaultsAndIsRewrittenByTheNextForcedSave)
{
    // The food part has only unreadable text in its file and nothing in the store to fall back on.
    // The log part has no file at all and is read from the store alone.
    writeFile("food.dat", "not a save");
    setStoreText("log.dat", encode(R"({"lg":4})"));
    EXPECT_FALSE(root().load());
    // A load that failed for one part still counts as a load, which is what allows the forced save
    // below.
    EXPECT_TRUE(root().isLoaded());
    EXPECT_EQ(reports(), std::vector<std::string>{"1"});
    EXPECT_EQ(root().getLog()->getLoginDays(), 4u);
    EXPECT_EQ(root().getFood()->getStock(CSavedataFood::kWorldTreeLeafId), 0u);

    ASSERT_TRUE(root().save(true));
    // The defaults the part kept replace the text it could not read.
    EXPECT_EQ(fileText("food.dat"), root().getFood()->makeSaveText());
}

// ---- One save is one unit ----

// Every part's values as the root holds them (the sequence number aside).
std::vector<JsonObject> stateOf(const CSavedata& root)
{
    std::vector<JsonObject> state;
    for (const CSavedataBase* part : partsOf(root))
    {
        JsonObject values;
        // The values come from writeObject and not makeSaveText, because the save text carries a
        // sequence number that would make equal states look different.
        part->writeObject(values);
        state.push_back(std::move(values));
    }
    return state;
}

// The parts whose values differ between two states, for a failure's message.
std::string differingParts(const std::vector<JsonObject>& a, const std::vector<JsonObject>& b)
{
    std::string names;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        // Equal parts add nothing, so two equal states give an empty string. The index picks the
        // name, which relies on both states following the order of kFileNames.
        names += a[i] != b[i] ? kFileNames[i] + " " : "";
    }
    return names;
}

// Makes folder hold exactly the files of source (the save files and the settings store's).
void copyFolder(const std::string& source, const std::string& folder)
{
    // Clearing the folder first keeps anything left by the previous attempt, such as a newer store
    // or a half-finished save, out of the next one.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        std::filesystem::remove_all(entry.path());
    }
    for (const auto& entry : std::filesystem::directory_iterator(source))
    {
        // The file name is appended directly, so the folder path has to end with a separator.
        std::filesystem::copy(entry.path(), folder + entry.path().filename().string());
    }
}

// A change the game makes to several parts between two saves, as its scenes make it.
struct MultiPartChange
{
    const char* name;
    // The function changes parts in memory only. The tests decide when to save, and where to
    // interrupt it.
    std::function<void(CSavedataUtility&)> apply;
};

// Each entry touches at least two parts, since a change to one part could not show a mix of old
// and new. The disk failure test takes the entry at index 2, so the order matters.
const MultiPartChange kChanges[] = {
    {"a run's departure",
     [](CSavedataUtility& rules)
     {
         rules.getUser()->subStamina(11);
         rules.getUser()->subMoney(300);
         rules.getShop()->addFriendshipPoint(1, 5);
     }},
    {"a run's return",
     [](CSavedataUtility& rules)
     {
         for (std::uint32_t stuffId = 1; stuffId <= 6; ++stuffId)
         {
             rules.addNeoStuff(stuffId, 3);
         }
         rules.getShop()->addCP(1, 40);
         rules.getShop()->addQuestCount(1, 1);
     }},
    {"an upgrade bought",
     [](CSavedataUtility& rules)
     {
         // The base saves hold 140770 in money, enough for this price; 25770 remains.
         rules.getUser()->subMoney(115000);
         rules.getUpgrade()->addLevel(2, 9);
     }},
    {"a sale with friendship",
     [](CSavedataUtility& rules)
     {
         const std::uint32_t foodId = CDatabase::getFoodDatabase()->getAllData().front().id;
         rules.getUser()->addMoney(480);
         rules.getShop()->addSalesTotal(1, 480);
         rules.getShop()->addFriendshipPoint(1, 3);
         rules.getFood()->addSoldCount(foodId, 4);
         rules.getNeoStuff()->subStock(1, 4);
     }},
    {"a dish developed",
     [](CSavedataUtility& rules)
     {
         const CFoodData food = CDatabase::getFoodDatabase()->getAllData().front();
         rules.cookFood(food.id, 1);
         rules.getLog()->addCookResultCount(1);
     }},
};

// Makes two base saves for each test, each in its own folder. Tests work on copies in the writable
// folder, so any number of interrupted attempts can start from the same state.
class CSavedataUnitTest : public CSavedataTest
{
protected:
    void SetUp() override
    {
        CSavedataTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // base saves would be built on a broken fixture.
        if (HasFatalFailure())
        {
            return;
        }
        makeBaseSave(newSave_.path());
        makeBaseSave(oldSave_.path(), true);
    }

    // A run of the game at rank 3 with money, stamina, stocks and upgrades, saved whole. The old
    // form is saved as the game saved before its parts were tied together (each part on its own),
    // and there the store missed the shop part's last save, as a failed store write leaves it.
    void makeBaseSave(const std::string& folder, bool oldForm = false)
    {
        startRun(folder);
        ASSERT_TRUE(root().load());
        CSavedataUtility& rules = *CSavedataUtility::getInstance();
        rules.setupNewGame();
        rules.getUser()->setRank(3);
        rules.getUser()->setMoney(140770);
        rules.getUser()->setStamina(30);
        rules.addNeoStuff(2, 19);
        rules.getUpgrade()->addLevel(1, 2);
        if (!oldForm)
        {
            ASSERT_TRUE(root().save(true));
            return;
        }
        // Each part saves itself here, without the root, so no commit entry ties the files
        // together.
        for (CSavedataBase* part : partsOf(root()))
        {
            ASSERT_TRUE(part->save(true));
        }
        // The store's text is kept, the shop is saved again with 7 more points, and the old text
        // is put back. The file then holds 107 points for shop 2 while the store still holds 100.
        const std::string storeCopy = storeText("shop.dat");
        rules.getShop()->addCP(2, 7);
        ASSERT_TRUE(rules.getShop()->save(false));
        setStoreText("shop.dat", storeCopy);
    }

    // A new run of the game on folder.
    void startRun(const std::string& folder)
    {
        // The root must be dropped before the path changes and loaded only afterwards, so that the
        // new run reads from this folder.
        reset();
        e2d::FileUtils::getInstance()->setWritablePath(folder);
    }

    // What loading the base gives, and what the change makes of it.
    void statesOf(const std::string& base, const MultiPartChange& change, std::vector<JsonObject>& before,
                  std::vector<JsonObject>& after)
    {
        copyFolder(base, writable_.path());
        startRun(writable_.path());
        ASSERT_TRUE(root().load());
        before = stateOf(root());
        // The change is applied without saving, so the second state is what a complete save should
        // give when it is loaded later.
        change.apply(*CSavedataUtility::getInstance());
        after = stateOf(root());
        // Were the two states equal, a loaded state could not be told to be the old save or the
        // new one.
        ASSERT_NE(before, after);
    }

    // What a new run loads from the writable folder.
    std::vector<JsonObject> loadedState()
    {
        // The load's result is left to the callers' checks: they compare the state, and some also
        // look at the reports.
        startRun(writable_.path());
        (void)root().load();
        return stateOf(root());
    }

    arbor::test::TempFolder newSave_;
    arbor::test::TempFolder oldSave_;
};

// The base saves: one of today's and one from before saves were tied together.
struct BaseSave
{
    const char* name;
    bool oldForm;
};
const BaseSave kBases[] = {{"whole save", false}, {"save from before", true}};

TEST_F(CSavedataUnitTest, KillAfterAnyWriteLoadsTheOldSaveOrTheNewOneWhole)
{
    for (const BaseSave& base : kBases)
    {
        const std::string baseFolder = base.oldForm ? oldSave_.path() : newSave_.path();
        for (const MultiPartChange& change : kChanges)
        {
            SCOPED_TRACE(std::string(base.name) + ", " + change.name);
            std::vector<JsonObject> before;
            std::vector<JsonObject> after;
            statesOf(baseFolder, change, before, after);
            // More than one old load is required at the end. The kill at k = 1 comes before any
            // write, so the second one must come after at least one write and still give the old
            // save.
            int oldLoads = 0;
            int newLoads = 0;
            // Each round lets the save get one write further. A save of 12 writes would take 13
            // rounds: twelve kills, then one run to the end that leaves the loop. The limit of 200
            // stops a loop that would not end.
            for (int k = 1;; ++k)
            {
                SCOPED_TRACE(k);
                ASSERT_LT(k, 200);
                copyFolder(baseFolder, writable_.path());
                startRun(writable_.path());
                // The child dies before its k-th write as a killed game would: no destructor, no
                // flush, its store connection left open.
                std::fflush(nullptr);
                // The save runs in a child process, so its death leaves the files exactly as they
                // were and the test goes on in the parent. Flushing first keeps the child from
                // holding a copy of output still waiting in the buffers.
                const pid_t child = fork();
                ASSERT_GE(child, 0);
                if (child == 0)
                {
                    if (!root().load())
                    {
                        // The exit code tells the parent what happened: 3 for a failed load, 0 for
                        // a kill at the chosen write, 10 for a finished save and 4 for a save that
                        // returned false.
                        _exit(3);
                    }
                    change.apply(*CSavedataUtility::getInstance());
                    int writes = 0;
                    e2d::setWriteStepHookForTest(
                        [&writes, k](const std::string&)
                        {
                            // The hook runs before a write, so stopping at the k-th leaves k - 1
                            // writes done. Returning 0 lets the write go ahead.
                            if (++writes == k)
                            {
                                _exit(0);
                            }
                            return 0;
                        });
                    _exit(root().save(false) ? 10 : 4);
                }
                int status = 0;
                // The parent must wait for the child to end before it opens the folder, or it
                // would read a save still in progress.
                ASSERT_EQ(waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status)) << status;
                ASSERT_NE(WEXITSTATUS(status), 3);
                ASSERT_NE(WEXITSTATUS(status), 4);
                const std::vector<JsonObject> loaded = loadedState();
                // An interrupted save must load quietly: leftovers of the unfinished writes are
                // not to be reported as broken parts.
                EXPECT_TRUE(reports().empty());
                if (loaded == before)
                {
                    ++oldLoads;
                }
                else if (loaded == after)
                {
                    ++newLoads;
                }
                else
                {
                    ADD_FAILURE() << "a mix: parts differing from the old save: " << differingParts(loaded, before)
                                  << "; from the new one: " << differingParts(loaded, after);
                }
                // The save ran to its end before the k-th write.
                if (WEXITSTATUS(status) == 10)
                {
                    // When the save has returned true, the old state is no longer acceptable.
                    EXPECT_EQ(loaded, after);
                    break;
                }
            }
            // Kills fell before the commit and after it.
            EXPECT_GT(oldLoads, 1);
            EXPECT_GT(newLoads, 0);
        }
    }
}

TEST_F(CSavedataUnitTest, SaveFromBeforeLoadsAsItDidAndSavesIntoTheNewForm)
{
    // The parts loaded one by one, as the root loaded them before.
    copyFolder(oldSave_.path(), writable_.path());
    startRun(writable_.path());
    CSavedata partByPart;
    for (CSavedataBase* part : partsOf(partByPart))
    {
        // Loading through each part leaves the root's own load out, so this state is the yardstick
        // for the root's load below.
        ASSERT_TRUE(part->load());
    }
    const std::vector<JsonObject> before = stateOf(partByPart);
    // The shop part's file is newer than the store's copy and wins.
    EXPECT_EQ(partByPart.getShop()->getCP(2), 107u);

    startRun(writable_.path());
    ASSERT_TRUE(root().load());
    EXPECT_EQ(stateOf(root()), before) << differingParts(stateOf(root()), before);
    // Loading alone does not turn the old form into the new one; the commit entry appears with the
    // next save.
    EXPECT_EQ(storeText(CSavedata::kCommitKey), "");
    for (const CSavedataBase* part : partsOf(root()))
    {
        EXPECT_FALSE(part->isDirty()) << part->getFileName();
    }

    root().getUser()->addEgg(2);
    // Only the user part has changed, yet this save must also bring the store up to date for the
    // shop, whose copy there is 7 points behind.
    ASSERT_TRUE(root().save(false));
    const std::vector<JsonObject> after = stateOf(root());
    EXPECT_NE(storeText(CSavedata::kCommitKey), "");
    // The store alone now holds the whole save, the shop's newer copy included.
    for (const std::string& name : kFileNames)
    {
        // Only the parts' files are removed. The settings store stays, so the next load has
        // nothing else to read from.
        std::filesystem::remove(writable_.path() + name);
    }
    EXPECT_EQ(loadedState(), after) << differingParts(loadedState(), after);
    EXPECT_TRUE(reports().empty());
}

TEST_F(CSavedataUnitTest, FullDiskOrReadOnlyFolderAtAnyWriteKeepsAWholeSaveAndSaysSoOnce)
{
    struct Failure
    {
        const char* name;
        int error;
    };
    const Failure kFailures[] = {{"full disk", ENOSPC}, {"read-only folder", EROFS}};
    for (const BaseSave& base : kBases)
    {
        const std::string baseFolder = base.oldForm ? oldSave_.path() : newSave_.path();
        // Buying the upgrade changes the user and upgrade parts, so a save that fails halfway
        // could leave the money and the level out of step.
        const MultiPartChange& change = kChanges[2];
        std::vector<JsonObject> before;
        std::vector<JsonObject> after;
        statesOf(baseFolder, change, before, after);
        for (const Failure& failure : kFailures)
        {
            // Writes fail from the k-th onwards, and k grows until the save has fewer than k
            // writes and succeeds. That last round ends the loop.
            for (int k = 1;; ++k)
            {
                SCOPED_TRACE(std::string(base.name) + ", " + failure.name + " from write " + std::to_string(k));
                ASSERT_LT(k, 200);
                copyFolder(baseFolder, writable_.path());
                startRun(writable_.path());
                ASSERT_TRUE(root().load());
                change.apply(*CSavedataUtility::getInstance());
                // Once full (or read-only), the folder stays so for the rest of the save.
                int writes = 0;
                // The value returned is the error the write fails with, and 0 lets it through.
                // Comparing with >= keeps every later write failing too, unlike the kill test,
                // which stops at a single one.
                e2d::setWriteStepHookForTest([&writes, k, &failure](const std::string&)
                                             { return ++writes >= k ? failure.error : 0; });
                ::testing::internal::CaptureStdout();
                // The counter is read before and after the save, so only the lines logged by this
                // save are counted.
                const unsigned long problems = e2d::logProblemCount();
                const bool saved = root().save(false);
                const unsigned long lines = e2d::logProblemCount() - problems;
                // The hook must be gone before the retry below, which needs its writes to succeed.
                // It also refers to local variables of this round.
                e2d::setWriteStepHookForTest(nullptr);
                const std::string logged = ::testing::internal::GetCapturedStdout();
                if (saved)
                {
                    EXPECT_EQ(lines, 0u) << logged;
                    EXPECT_EQ(loadedState(), after);
                    break;
                }
                // One failed save gives one log line, however many of its writes failed, and that
                // line has to name the system's reason.
                EXPECT_EQ(lines, 1u) << logged;
                EXPECT_NE(logged.find(std::strerror(failure.error)), std::string::npos) << logged;
                // What the failed save left on disk is one whole save.
                {
                    // A separate root reads the disk, so the root in use keeps its unsaved changes
                    // and can write them in the retry.
                    CSavedata disk;
                    (void)disk.load();
                    const std::vector<JsonObject> loaded = stateOf(disk);
                    EXPECT_TRUE(loaded == before || loaded == after)
                        << "a mix: differing from the old save: " << differingParts(loaded, before)
                        << "; from the new one: " << differingParts(loaded, after);
                }
                // With room again, the next save writes what the failed one could not.
                ASSERT_TRUE(root().save(false));
                // The retry is an ordinary save without force, so it succeeds only if the failed
                // one left its parts marked as changed. A new run must then find the complete new
                // state.
                const std::vector<JsonObject> retried = loadedState();
                EXPECT_EQ(retried, after) << differingParts(retried, after);
                EXPECT_TRUE(reports().empty());
            }
        }
    }
}

} // namespace
