/*
 * Tests how a save part is turned into scrambled JSON, written to both a file and the settings
 * store, and read back. A load normally takes the store's text, but a file with a higher sequence
 * number wins and a broken store text falls back to the file. The tests damage either copy, make
 * either write fail, or put an old store text back, then check the loaded values, the reports and
 * the dirty flag. Failures that would affect the whole process are mostly staged in a forked
 * child, which passes its result through its exit status and a pipe.
 */
#include "data/CSavedataBase.h"

#include "SaveFixture.h"
#include "data/CSavedataLog.h"
#include "data/CSavedataUser.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that cannot be opened gives an empty string, so callers assert that the text is not empty
// before comparing.
std::string goldenFile(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(ARBOR_TEST_SOURCE_DIR) / "Classes" / "data" / "golden" / name;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

JsonObject parseObject(const std::string& json)
{
    return nlohmann::json::parse(json).get<JsonObject>();
}

using SaveFormatTest = SaveDataTest;

// What the second save of a user part meets, what it returns, and what the next run loads.
struct SaveFailure
{
    const char* name;
    bool fileFails;  // the writable folder is gone (the store, opened earlier, stays)
    bool storeFails; // a file-size limit the part's file fits under and no store write does
    bool storeStale; // the store is found holding the first state again, as after a crash
    bool saved;
    const char* logged; // a line the save logs, or ""
    // 1 means the load found the first state, 2 the second.
    std::uint32_t loadedMoney;
};

// Money and name carry the same step, so a load that mixed two states would show.
void setState(CSavedataUser& user, std::uint32_t step)
{
    user.setMoney(step);
    user.setName("state " + std::to_string(step));
}

// A run of its own: loads the first state and saves the second against the case's failures. The
// exit status is 0 when the save reported the state written, 1 when not, 2 when the run went wrong.
[[noreturn]] void saveSecondState(const std::string& folder, const SaveFailure& c)
{
    CSavedataUser* user = new CSavedataUser();
    if (!user->load() || user->getMoney() != 1)
    {
        // _exit skips the exit handlers and static destructors inherited from the test process,
        // which must not run a second time in the child.
        _exit(2);
    }
    setState(*user, 2);
    if (c.fileFails)
    {
        // The part's file now goes to a folder that does not exist, while the store keeps the
        // place it was opened in.
        e2d::FileUtils::getInstance()->setWritablePath(folder + "gone/");
    }
    if (c.storeFails)
    {
        // Every write of the store goes past 4096 bytes of its journal; the part's file does not.
        struct rlimit limit = {};
        // The default action of SIGXFSZ ends the process; when it is ignored, the oversized write
        // fails with an error that the save can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        {
            _exit(2);
        }
        // Only the soft limit is lowered, which is the one the kernel enforces on writes.
        limit.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        {
            _exit(2);
        }
    }
    _exit(user->save(false) ? 0 : 1);
}

TEST_F(SaveFormatTest, ScrambleIsItsOwnInverseForEscapedText)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    // The round number is also the length, so texts of 0 to 199 bytes are tried, the empty one
    // included.
    for (int round = 0; round < 200; ++round)
    {
        std::string text(static_cast<std::size_t>(round), '\0');
        for (char& c : text)
        {
            // Space and 0x7f are drawn again because the round trip is claimed only for text
            // without them; a save replaces its spaces before it is scrambled.
            do
            {
                c = static_cast<char>(byte(random));
            } while (c == ' ' || c == '\x7f');
        }
        const std::string scrambled = CSavedataBase::scramble(text);
        ASSERT_EQ(scrambled.size(), text.size());
        ASSERT_EQ(CSavedataBase::scramble(scrambled), text);
    }
    // Control bytes and every byte of UTF-8 text stay as they are; graphic characters change.
    const std::string chinese = "\t午饭\n世界树市集";
    EXPECT_EQ(CSavedataBase::scramble(chinese), chinese);
    EXPECT_NE(CSavedataBase::scramble("{\"mny\":1.000000}"), "{\"mny\":1.000000}");
}

TEST_F(SaveFormatTest, LogPartIsStoredAsTheGoldenBytes)
{
    // The golden file pins the JSON layout, the sequence number of a first save and the scramble's
    // key sequence.
    const std::string golden = goldenFile("log.dat");
    ASSERT_FALSE(golden.empty());
    // Keys come in sorted order and numbers with six decimals; a change to either would alter the
    // bytes of every save.
    EXPECT_EQ(CSavedataBase::scramble(golden),
              "{\"#seq\":1.000000,\"bln\":333.000000,\"cfl\":22.000000,\"fmk\":1.000000,\"lg\":4444.000000,\"pop\":666666.000000,"
              "\"slg\":55555.000000,\"video\":99999999.000000}");

    auto log = makePart<CSavedataLog>();
    // Each counter gets a different value, so two swapped keys would show in the bytes.
    log->setFmkCount(1);
    log->setCookResultCount(22);
    log->setBalloonCount(333);
    log->setLoginDays(4444);
    log->setSerialLoginDays(55555);
    log->setPopupCount(666666);
    // This is above the counter's limit and is stored as 99999999.
    log->setVideoCount(123456789);
    ASSERT_TRUE(log->save(false));
    EXPECT_EQ(fileText("log.dat"), golden);
    EXPECT_EQ(storeText("log.dat"), golden);
    EXPECT_FALSE(log->isDirty());
}

TEST_F(SaveFormatTest, SaveFromBeforeSequenceNumbersStillLoads)
{
    // The same log part as written before saves carried a sequence number.
    const std::string old = goldenFile("log-unsequenced.dat");
    ASSERT_FALSE(old.empty());
    for (const bool inStore : {false, true})
    {
        SCOPED_TRACE(inStore ? "store" : "file");
        reset();
        e2d::FileUtils::getInstance()->setWritablePath(writable_.path());
        // The first pass leaves a saved log.dat behind, which the store pass must not find.
        std::filesystem::remove(writable_.path() + "log.dat");
        setStoreText("log.dat", inStore ? old : "");
        if (!inStore)
        {
            writeFile("log.dat", old);
        }
        auto log = makePart<CSavedataLog>();
        ASSERT_TRUE(log->load());
        EXPECT_EQ(log->getLoginDays(), 4444u);
        EXPECT_EQ(log->getVideoCount(), 99999999u);
        EXPECT_TRUE(reports().empty());

        // Its next save is the first with a number, and a newer file outranks the old store text.
        log->setLoginDays(5);
        ASSERT_TRUE(log->save(false));
        // The file now has a sequence number and the store text has none, so the load must give 5
        // from the file and not 4444 from the store.
        setStoreText("log.dat", old);
        auto reloaded = makePart<CSavedataLog>();
        ASSERT_TRUE(reloaded->load());
        EXPECT_EQ(reloaded->getLoginDays(), 5u);
    }
}

TEST_F(SaveFormatTest, CleanPartIsWrittenOnlyWhenForced)
{
    auto log = makePart<CSavedataLog>();
    // For a clean part, true means there was nothing to write; it does not mean that a file
    // exists.
    EXPECT_TRUE(log->save(false));
    EXPECT_FALSE(fileExists("log.dat"));
    EXPECT_EQ(storeText("log.dat"), "");

    EXPECT_TRUE(log->save(true));
    // Building the text after the save gives the saved bytes again, so makeSaveText alone does not
    // move the sequence number on.
    EXPECT_EQ(fileText("log.dat"), log->makeSaveText());
    EXPECT_EQ(storeText("log.dat"), log->makeSaveText());
}

TEST_F(SaveFormatTest, TextsWithSpacesSolidusAndTheEscapeItselfSurvive)
{
    auto user = makePart<CSavedataUser>();
    user->setName("a b/c [[space]] 午饭");
    user->setSupportId("x\"y\\z\x7f");
    ASSERT_TRUE(user->save(false));
    const std::string plain = CSavedataBase::scramble(fileText("user.dat"));
    // The two real spaces and the literal escape between them become three equal escapes in a row,
    // which a load can no longer tell apart.
    EXPECT_NE(plain.find("\"nam\":\"a[[space]]b\\/c[[space]][[space]][[space]]午饭\""), std::string::npos);
    EXPECT_EQ(fileText("user.dat").find(' '), std::string::npos);

    auto loaded = makePart<CSavedataUser>();
    ASSERT_TRUE(loaded->load());
    // The characters of the escape come back as a space.
    EXPECT_EQ(loaded->getName(), "a b/c   午饭");
    EXPECT_EQ(loaded->getSupportId(), "x\"y\\z\x7f");
}

TEST_F(SaveFormatTest, ReadersConvertNumbersAndSkipOtherTypes)
{
    const JsonObject object =
        parseObject(R"({"f":7.9,"n":-3,"big":1e12,"s":"5","t":true,"tiny":1e-9,"huge":1e300,"u_4":4})");
    struct Case
    {
        const char* key;
        std::uint32_t expected;
    };
    // Fractions are cut off (7.9 gives 7), negative numbers give 0 and 1e12 stops at the largest
    // 32-bit value. A string, a boolean or a missing key leaves the 99 that was there before.
    const Case kCases[] = {{"f", 7},  {"n", 0},    {"big", 4294967295u}, {"s", 99},
                           {"t", 99}, {"tiny", 0}, {"missing", 99}};
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.key);
        std::uint32_t value = 99;
        CSavedataBase::getUInt(object, &value, c.key);
        EXPECT_EQ(value, c.expected);
    }
    std::uint32_t indexed = 0;
    // The key is built from the name, an underscore and the index, here u_4.
    CSavedataBase::getUIntAt(object, &indexed, "u", 4);
    EXPECT_EQ(indexed, 4u);
    float f = 0.5f;
    CSavedataBase::getFloat(object, &f, "huge");
    // A number too large for a float stops at the largest finite value and does not become
    // infinity.
    EXPECT_EQ(f, std::numeric_limits<float>::max());
    bool flag = false;
    // A number is not taken as a boolean: converting 7.9 would have set the flag.
    CSavedataBase::getBool(object, &flag, "f");
    EXPECT_FALSE(flag);
    std::string text = "keep";
    CSavedataBase::getString(object, &text, "n");
    EXPECT_EQ(text, "keep");
}

TEST_F(SaveFormatTest, StoreIsPreferredOverTheFile)
{
    // Neither text has a sequence number, so nothing lets the file outrank the store. Eggs appear
    // only in the file, which shows whether its values were mixed in.
    writeFile("user.dat", encode(R"({"mny":9,"egg":9})"));
    setStoreText("user.dat", encode(R"({"mny":5})"));
    auto user = makePart<CSavedataUser>();
    ASSERT_TRUE(user->load());
    EXPECT_EQ(user->getMoney(), 5u);
    // The file is not read at all.
    EXPECT_EQ(user->getEgg(), 0u);
    EXPECT_TRUE(reports().empty());
}

// A corruption, where it sits, and what a load of the user part then gives.
struct Corruption
{
    const char* name;
    std::string fileText;  // "<none>": no file
    std::string storeText; // "" for no entry
    // False only when a file exists but cannot be read and the store gives no usable text either.
    // Having no save at all counts as loaded, with the defaults.
    bool loaded;
    // One entry for each problem text, in the order met: "2" for a file that is empty or all white
    // space, "1" for text that does not parse to an object or has values of the wrong type.
    std::vector<std::string> reports;
    std::uint32_t money;
    std::uint32_t egg;
    std::string userName;
};

TEST_F(SaveFormatTest, CorruptTextsLoadWhatCanBeReadAndReport)
{
    // Half of this text serves as the truncated file, and the whole of it as the intact copy in
    // the fallback cases.
    const std::string good = encode(R"({"mny":120,"egg":3,"nam":"Ann"})");
    const std::string none = "<none>";
    const Corruption kCases[] = {
        {"no save yet", none, "", true, {}, 0, 0, "午饭"},
        {"empty file", "", "", false, {"2"}, 0, 0, "午饭"},
        {"file of white space", " \n\t", "", false, {"2"}, 0, 0, "午饭"},
        {"truncated file", good.substr(0, good.size() / 2), "", false, {"1"}, 0, 0, "午饭"},
        {"file not scrambled", R"({"mny":120})", "", false, {"1"}, 0, 0, "午饭"},
        {"file not JSON", encode("hello"), "", false, {"1"}, 0, 0, "午饭"},
        {"file holds an array", encode("[1,2]"), "", false, {"1"}, 0, 0, "午饭"},
        {"file holds a number", encode("12"), "", false, {"1"}, 0, 0, "午饭"},
        {"binary bytes", std::string("\x00\xff\x01{", 4), "", false, {"1"}, 0, 0, "午饭"},
        {"deep nesting", encode(std::string(100000, '[')), "", false, {"1"}, 0, 0, "午饭"},
        {"text after the value", good + encode("}}garbage"), "", true, {}, 120, 3, "Ann"},
        {"text after white space", good + "\nrest", "", true, {}, 120, 3, "Ann"},
        {"wrong types", encode(R"({"mny":"lots","egg":7,"nam":5,"ini":1})"), "", true, {"1"}, 0, 7, "午饭"},
        {"out-of-range numbers", encode(R"({"mny":-5,"egg":1e20})"), "", true, {}, 0, 4294967295u, "午饭"},
        {"unknown keys", encode(R"({"zzz":1,"egg":2})"), "", true, {}, 0, 2, "午饭"},
        {"broken store, good file", good, encode("{"), true, {"1"}, 120, 3, "Ann"},
        {"broken store, no file", none, "garbage", true, {"1"}, 0, 0, "午饭"},
        {"broken store, broken file", encode("{"), encode("["), false, {"1", "1"}, 0, 0, "午饭"},
        {"good store, broken file", encode("{"), good, true, {}, 120, 3, "Ann"},
    };
    for (const Corruption& c : kCases)
    {
        SCOPED_TRACE(c.name);
        reset();
        e2d::FileUtils::getInstance()->setWritablePath(writable_.path());
        std::filesystem::remove(writable_.path() + "user.dat");
        if (c.fileText != none)
        {
            writeFile("user.dat", c.fileText);
        }
        setStoreText("user.dat", c.storeText);

        auto user = makePart<CSavedataUser>();
        EXPECT_EQ(user->load(), c.loaded);
        EXPECT_EQ(reports(), c.reports);
        EXPECT_EQ(user->getMoney(), c.money);
        EXPECT_EQ(user->getEgg(), c.egg);
        EXPECT_EQ(user->getName(), c.userName);
        // Even a failed load leaves the part clean, so an unforced save right after it does not
        // write defaults over the damaged text.
        EXPECT_FALSE(user->isDirty());
    }
}

TEST_F(SaveFormatTest, FileThatCannotBeWrittenLeavesThePartDirtyButFillsTheStore)
{
    // A directory with the name of the part's file makes the file write fail, while the store can
    // still be written.
    std::filesystem::create_directory(writable_.path() + "log.dat");
    auto log = makePart<CSavedataLog>();
    log->setLoginDays(3);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(log->save(false));
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("[log.dat] save failed"), std::string::npos);
    // Staying dirty lets the next unforced save try the file again.
    EXPECT_TRUE(log->isDirty());
    EXPECT_EQ(storeText("log.dat"), log->makeSaveText());
}

TEST_F(SaveFormatTest, LoadAfterFailedWritesNeverGoesBehindAReportedSave)
{
    // A save reported as written must load as state 2. After a failed one either state is allowed:
    // if only the file fails, the store already holds 2; if both fail, 1 is still there.
    const SaveFailure kCases[] = {
        {"nothing fails", false, false, false, true, "", 2},
        {"file write fails", true, false, false, false, "[user.dat] save failed", 2},
        {"store write fails", false, true, false, true, "cannot store user.dat", 2},
        {"both fail", true, true, false, false, "[user.dat] the settings store kept its older copy", 1},
        {"store entry stale from an earlier crash", false, false, true, true, "", 2},
    };
    for (const SaveFailure& c : kCases)
    {
        SCOPED_TRACE(c.name);
        arbor::test::TempFolder folder;
        // Stands for a new start of the game on the same folder, so what follows sees only what
        // was really stored.
        const auto startRun = [&folder]
        {
            reset();
            e2d::FileUtils::getInstance()->setWritablePath(folder.path());
        };
        startRun();
        {
            auto user = makePart<CSavedataUser>();
            ASSERT_TRUE(user->load());
            setState(*user, 1);
            ASSERT_TRUE(user->save(false));
        }
        // Kept so that the stale case can put the first state back after the second has been
        // saved.
        const std::string firstStoreText = storeText("user.dat");

        // The limits the second save meets end with its process. No store connection may cross
        // the fork.
        e2d::UserDefault::destroyInstance();
        int logFds[2];
        ASSERT_EQ(pipe(logFds), 0);
        // Output still buffered here would be copied into the child and could end up in its log
        // pipe.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            // The child's standard output becomes the pipe, which is how its log lines reach the
            // checks below.
            dup2(logFds[1], STDOUT_FILENO);
            close(logFds[0]);
            close(logFds[1]);
            saveSecondState(folder.path(), c);
        }
        // The parent must close its own write end, or the read loop would never see the end of the
        // pipe.
        close(logFds[1]);
        std::string logged;
        char buffer[512];
        // The pipe is emptied before waiting, since a child blocked on a full pipe would never
        // exit.
        for (ssize_t n; (n = read(logFds[0], buffer, sizeof(buffer))) > 0;)
        {
            logged.append(buffer, static_cast<std::size_t>(n));
        }
        close(logFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        // A child that went wrong exits with 2, which matches neither expected value.
        EXPECT_EQ(WEXITSTATUS(status), c.saved ? 0 : 1) << logged;
        EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        if (c.storeStale)
        {
            // The store is now one state behind the file, so only the sequence numbers can lead
            // the load to state 2.
            setStoreText("user.dat", firstStoreText);
        }

        startRun();
        auto user = makePart<CSavedataUser>();
        ASSERT_TRUE(user->load());
        EXPECT_EQ(user->getMoney(), c.loadedMoney);
        EXPECT_EQ(user->getName(), "state " + std::to_string(c.loadedMoney));
        EXPECT_TRUE(reports().empty());
    }
}

TEST_F(SaveFormatTest, FailedWriteLeavesThePreviousFileWhole)
{
    auto user = makePart<CSavedataUser>();
    user->setMoney(1);
    ASSERT_TRUE(user->save(false));
    const std::string before = fileText("user.dat");

    // Writes past 64 bytes fail, as on a full disk.
    struct rlimit old = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Limit and handler belong to the whole test process here, so both are saved to be put back.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    user->setMoney(2);
    // The result is only kept for now; it is checked after the limit is lifted, because test
    // output written to a file would meet the limit too.
    const bool saved = user->save(false);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(user->isDirty());
    EXPECT_EQ(fileText("user.dat"), before);
    // A failed write must also remove its temporary file.
    for (const auto& entry : std::filesystem::directory_iterator(writable_.path()))
    {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
    // The next save, with room again, writes the new state.
    ASSERT_TRUE(user->save(false));
    auto loaded = makePart<CSavedataUser>();
    // Reads the file directly, since a normal load could be answered by the store.
    ASSERT_TRUE(loaded->loadFromFile(loaded->getFilePath()));
    EXPECT_EQ(loaded->getMoney(), 2u);
}

} // namespace
