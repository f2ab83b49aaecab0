/*
 * Exercises the settings store against real files: an SQLite database in the writable folder and
 * an older XML file in the cache folder. Each test gets fresh temporary folders and new
 * singletons, then writes and reads through the typed getters and setters. Key accesses also look
 * at the XML file, so a legacy entry for the requested key moves into the database and leaves the
 * XML. The tests therefore check the returned value as well as what remains on disk, and some
 * check the text printed to standard output.
 */
#include "core/UserDefault.h"

#include "core/FileUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{

using arbor::test::TempFolder;
using e2d::FileUtils;
using e2d::UserDefault;

// Puts the elements directly under the root, with the tag name serving as the key and the text as
// the value.
std::string legacyFile(const std::string& children)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + children + "</userDefaultRoot>\n";
}

// A settings store in a temporary writable path, with the legacy file's cache folder in a
// temporary folder too.
class UserDefaultTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache location must be in place before the singletons are created, and instances
        // left from earlier code are dropped so that they cannot keep old paths.
        environment_.set("XDG_CACHE_HOME", cache_.path());
        FileUtils::destroyInstance();
        UserDefault::destroyInstance();
        ASSERT_NE(FileUtils::getInstance(), nullptr);
        FileUtils::getInstance()->setWritablePath(writable_.path());
        // Stops the test before it can touch a legacy file outside the temporary folder.
        // TempFolder paths end with a separator, so the names are simply appended.
        ASSERT_EQ(UserDefault::getInstance()->getLegacyFilePath(), cache_.path() + "arbor/UserDefault.xml");
    }
    void TearDown() override
    {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
    }

    void writeLegacy(const std::string& children) { cache_.write("arbor/UserDefault.xml", legacyFile(children)); }
    std::string legacy() const { return cache_.read("arbor/UserDefault.xml"); }
    bool legacyExists() const { return cache_.exists("arbor/UserDefault.xml"); }
    // Looks the instance up on each call, so it stays valid after recreate(), where a stored
    // pointer would dangle.
    UserDefault* store() { return UserDefault::getInstance(); }

    // Starts a new instance over the same files, as the next run of the program would.
    void recreate()
    {
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        // The new FileUtils knows nothing of the temporary folder, so the path has to be set again
        // before the store is next used.
        FileUtils::getInstance()->setWritablePath(writable_.path());
    }

    arbor::test::ScopedEnvironment environment_;
    TempFolder writable_;
    TempFolder cache_;
};

TEST_F(UserDefaultTest, MissingKeysGiveTheDefault)
{
    EXPECT_FALSE(store()->getBoolForKey("none", false));
    EXPECT_TRUE(store()->getBoolForKey("none", true));
    EXPECT_EQ(store()->getIntegerForKey("none"), 0);
    EXPECT_EQ(store()->getIntegerForKey("none", -5), -5);
    EXPECT_EQ(store()->getFloatForKey("none", 1.5f), 1.5f);
    EXPECT_EQ(store()->getDoubleForKey("none", 2.5), 2.5);
    EXPECT_EQ(store()->getStringForKey("none"), "");
    EXPECT_EQ(store()->getStringForKey("none", "fallback"), "fallback");
    e2d::Data fallback;
    fallback.copy(reinterpret_cast<const unsigned char*>("fb"), 2);
    EXPECT_EQ(store()->getDataForKey("none", fallback).getSize(), 2);

    ::testing::internal::CaptureStdout();
    // A null key must not crash: the setter prints a message instead of storing, and the getter
    // answers with its default.
    store()->setIntegerForKey(nullptr, 1);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("without a key"), std::string::npos);
    EXPECT_EQ(store()->getIntegerForKey(nullptr, 9), 9);
}

TEST_F(UserDefaultTest, ValuesSurviveANewInstance)
{
    e2d::Data bytes;
    // The length is given explicitly because the first byte is zero, and string handling would see
    // an empty value.
    bytes.copy(reinterpret_cast<const unsigned char*>("\0\1\2\3"), 4);
    store()->setBoolForKey("bool", true);
    store()->setIntegerForKey("int", -123456);
    store()->setFloatForKey("float", 0.1f);
    store()->setDoubleForKey("double", 1.0 / 3.0);
    store()->setStringForKey("text", "\xE4\xB8\xAD text");
    store()->setDataForKey("data", bytes);
    store()->setStringForKey("replaced", "first");
    store()->setStringForKey("replaced", "second");

    // Forces the reads below to come from disk instead of from state held by the old instance.
    recreate();
    EXPECT_TRUE(store()->getBoolForKey("bool", false));
    EXPECT_EQ(store()->getIntegerForKey("int"), -123456);
    EXPECT_EQ(store()->getFloatForKey("float", 0), 0.1f);
    // Compared exactly: 1/3 must come back bit for bit, so storage may not round it through a
    // short decimal text.
    EXPECT_EQ(store()->getDoubleForKey("double", 0), 1.0 / 3.0);
    EXPECT_EQ(store()->getStringForKey("text"), "\xE4\xB8\xAD text");
    EXPECT_EQ(store()->getStringForKey("replaced"), "second");
    const e2d::Data data = store()->getDataForKey("data", e2d::Data());
    // An assertion that stops the test, since memcmp would otherwise read past a shorter buffer.
    ASSERT_EQ(data.getSize(), 4);
    EXPECT_EQ(std::memcmp(data.getBytes(), "\0\1\2\3", 4), 0);
}

TEST_F(UserDefaultTest, AWriteIsCommittedBeforeTheSetterReturns)
{
    store()->setStringForKey("UUID", "abc");
    // Another connection sees the value at once, without any flush.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(UserDefault::getDatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'UUID'", -1, &statement, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "abc");
    // The statement has to be finalized first, because sqlite3_close() refuses to close a
    // connection that still has one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST_F(UserDefaultTest, DamagedStoreAnswersDefaultsAndSaysSoOnce)
{
    // SetUp has already created the instance, yet this damage still takes effect, because the
    // failure to open is reported at the first key access.
    writable_.write("UserDefault.sqlite", std::string(4096, 'x'));
    ::testing::internal::CaptureStdout();
    store()->setIntegerForKey("a", 1);
    EXPECT_EQ(store()->getIntegerForKey("a", -1), -1);
    EXPECT_EQ(store()->getStringForKey("b", "d"), "d");
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("UserDefault: cannot open the settings store"), 0u) << log;
    // The first "cannot open" begins at offset 13, after "UserDefault: ", so a search from 20 can
    // find only a second report.
    EXPECT_EQ(log.find("cannot open", 20), std::string::npos) << log;
    // The unusable file is left byte for byte as it was, not replaced with a new database.
    EXPECT_EQ(writable_.read("UserDefault.sqlite"), std::string(4096, 'x'));
}

TEST_F(UserDefaultTest, ValuesConvertBetweenKinds)
{
    store()->setIntegerForKey("int", 42);
    store()->setDoubleForKey("big", 1e12);
    store()->setDoubleForKey("half", 2.5);
    store()->setStringForKey("numeric text", "  12abc");
    store()->setStringForKey("yes text", "yes");
    store()->setStringForKey("no text", "no");
    store()->setBoolForKey("bool", true);
    e2d::Data bytes;
    bytes.copy(reinterpret_cast<const unsigned char*>("x"), 1);
    store()->setDataForKey("data", bytes);

    EXPECT_EQ(store()->getStringForKey("int"), "42");
    EXPECT_EQ(store()->getStringForKey("half"), "2.5");
    EXPECT_EQ(store()->getStringForKey("bool"), "1");
    // The fraction is cut off, so 2.5 reads as 2.
    EXPECT_EQ(store()->getIntegerForKey("half"), 2);
    EXPECT_EQ(store()->getIntegerForKey("big"), 2147483647); // clamped, never undefined
    // Leading blanks are skipped and reading stops at the first character that is not part of the
    // number, so "  12abc" gives 12.
    EXPECT_EQ(store()->getIntegerForKey("numeric text"), 12);
    // The defaults here are the opposite of the expected answers, which proves that the text was
    // interpreted and not passed over.
    EXPECT_TRUE(store()->getBoolForKey("yes text", false));
    EXPECT_FALSE(store()->getBoolForKey("no text", true));
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("int", 0), 42.0);
    // Bytes are no number and numbers are no bytes: the default answers.
    EXPECT_EQ(store()->getIntegerForKey("data", -1), -1);
    EXPECT_EQ(store()->getStringForKey("data", "d"), "d");
    EXPECT_TRUE(store()->getDataForKey("int", e2d::Data()).isNull());
}

TEST_F(UserDefaultTest, LegacyEntriesMoveIntoTheStoreOneByOne)
{
    struct Case
    {
        const char* name;
        const char* element;
        // Each case chooses its own typed getter and turns the result into text, so that one loop
        // can compare all kinds.
        std::function<std::string(UserDefault*)> read;
        std::string expected;
    };
    // The store is not cleared between cases, so a reused key also shows that a legacy entry wins
    // over a stored value: "flag" holds 1 from the case before, yet "True" turns it into 0. Only
    // lowercase "true" counts as true here, and the default of true rules out a fallback.
    // std::to_string prints six decimals, hence "0.250000".
    const Case kCases[] = {
        {"integer", "<answer>42</answer>", [](UserDefault* s) { return std::to_string(s->getIntegerForKey("answer")); },
         "42"},
        {"bool true", "<flag>true</flag>",
         [](UserDefault* s) { return std::to_string(s->getBoolForKey("flag", false)); }, "1"},
        {"bool True is false", "<flag>True</flag>",
         [](UserDefault* s) { return std::to_string(s->getBoolForKey("flag", true)); }, "0"},
        {"float", "<ratio>0.25</ratio>", [](UserDefault* s) { return std::to_string(s->getFloatForKey("ratio", 0)); },
         "0.250000"},
        {"double", "<ratio>-1.5</ratio>", [](UserDefault* s) { return std::to_string(s->getDoubleForKey("ratio", 0)); },
         "-1.500000"},
        {"text", "<name>caf&#xE9; &amp; tea</name>", [](UserDefault* s) { return s->getStringForKey("name"); },
         "caf\xC3\xA9 & tea"},
        {"data", "<blob>aGVsbG8=</blob>",
         [](UserDefault* s)
         {
             const e2d::Data d = s->getDataForKey("blob", e2d::Data());
             return std::string(reinterpret_cast<const char*>(d.getBytes()), static_cast<size_t>(d.getSize()));
         },
         "hello"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The second element keeps the root from becoming empty and shows that only the requested
        // key is moved.
        writeLegacy(std::string(c.element) + "<other>7</other>");
        EXPECT_EQ(c.read(store()), c.expected);
        // The element left the file; the other one stays.
        EXPECT_EQ(legacy().find(std::string(c.element).substr(0, 5)), std::string::npos) << legacy();
        EXPECT_NE(legacy().find("<other>7</other>"), std::string::npos) << legacy();
        // The store answers from now on, even without the file.
        std::remove((cache_.path() + "arbor/UserDefault.xml").c_str());
        // With the XML file gone, the value can come only from the database.
        EXPECT_EQ(c.read(store()), c.expected);
    }
}

TEST_F(UserDefaultTest, LegacyElementWithoutTextIsDropped)
{
    store()->setIntegerForKey("answer", 5);
    writeLegacy("<answer/><other>1</other>");
    // An element without text carries no value, so the stored 5 survives while the element is
    // still removed from the file.
    EXPECT_EQ(store()->getIntegerForKey("answer", -1), 5);
    EXPECT_EQ(legacy().find("answer"), std::string::npos);
    writeLegacy("<missing></missing><other>1</other>");
    // With nothing stored under the key either, the caller's default is the answer.
    EXPECT_EQ(store()->getIntegerForKey("missing", -1), -1);
    EXPECT_EQ(legacy().find("missing"), std::string::npos);
}

TEST_F(UserDefaultTest, LegacyDataThatDoesNotDecodeStaysInTheFile)
{
    // "A=" is not valid base64. Moving the entry would lose the original text, so the caller gets
    // empty data and the element stays.
    writeLegacy("<blob>A=</blob>");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(store()->getDataForKey("blob", e2d::Data()).getSize(), 0);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(legacy().find("<blob>A=</blob>"), std::string::npos);
}

TEST_F(UserDefaultTest, EmptiedLegacyFileIsDeletedOnTheNextAccess)
{
    writeLegacy("<only>1</only>");
    EXPECT_EQ(store()->getIntegerForKey("only"), 1);
    // Taking the last element leaves a file with a bare root; it is not deleted during the same
    // access.
    EXPECT_TRUE(legacyExists());
    // A different key, absent from both places, is enough to trigger the deletion, since the check
    // does not depend on which key is asked for.
    EXPECT_EQ(store()->getIntegerForKey("anything"), 0);
    EXPECT_FALSE(legacyExists());
}

TEST_F(UserDefaultTest, SettingALegacyKeyRemovesItFirst)
{
    writeLegacy("<answer>42</answer><other>1</other>");
    // If the element stayed behind, the next read would move 42 over the new 7.
    store()->setIntegerForKey("answer", 7);
    EXPECT_EQ(legacy().find("answer"), std::string::npos);
    EXPECT_EQ(store()->getIntegerForKey("answer"), 7);
}

TEST_F(UserDefaultTest, UnreadableLegacyFilesAreLoggedOnEveryAccessAndKept)
{
    struct Case
    {
        const char* name;
        std::string contents;
        // The full expected output of one access, without its line break.
        const char* log;
    };
    const Case kCases[] = {
        {"empty file", "", "can not read xml file"},
        {"no root element", "<?xml version=\"1.0\"?>", "read root node error"},
        {"malformed", "<root><a>1</root>", "read root node error"},
    };
    // Stored before a bad file exists, so the loop can show that database values remain readable
    // despite it.
    store()->setIntegerForKey("answer", 3);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        cache_.write("arbor/UserDefault.xml", c.contents);
        // The second pass shows that the failure is not remembered: the XML is tried again on each
        // access, unlike a damaged database, which is reported once.
        for (int access = 0; access < 2; ++access)
        {
            ::testing::internal::CaptureStdout();
            EXPECT_EQ(store()->getIntegerForKey("answer"), 3);
            // Comparing the whole output also catches a message printed twice within one access.
            EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c.log) + "\n");
        }
        // A file that cannot be parsed is neither deleted nor rewritten, so its contents are not
        // lost.
        EXPECT_EQ(legacy(), c.contents);
    }
}

} // namespace
