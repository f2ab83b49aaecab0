/*
 * Exercises the Linux file utilities against real folders on disk: name lookup, property lists
 * read into values and written back, and writes that fail part-way. The tests put files into the
 * fixture's resource and writable folders, call through files_, and then check either the returned
 * values or the bytes left on disk. A property list that cannot be read gives an empty container
 * plus a log line, so those tests capture stdout around the call and search the text. The last
 * test works on a fresh FileUtils singleton, because it checks what happens when a writable folder
 * is first used.
 */
#include "platform/FileUtilsLinux.h"

#include "support/FileUtilsFixture.h"
#include "support/PlistText.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using arbor::test::TempFolder;
using e2d::FileUtils;
using e2d::FileUtilsLinux;
using e2d::Value;
using e2d::ValueMap;
using e2d::ValueVector;
using Type = e2d::Value::Type;

class FileUtilsLinuxTest : public arbor::test::FileUtilsFixture
{
protected:
    // Hands over pointer and length, so the text goes to the reader without passing through a
    // file.
    e2d::ValueMap mapFromText(const std::string& text)
    {
        return files_->getValueMapFromData(text.data(), static_cast<int>(text.size()));
    }
};

TEST_F(FileUtilsLinuxTest, BundleLookupSplitsFolderFromName)
{
    resources_.write("fonts/label.fnt", "f");
    resources_.write("top.png", "t");
    EXPECT_EQ(files_->fullPathForFilename("fonts/label.fnt"), resources_.path() + "fonts/label.fnt");
    EXPECT_EQ(files_->fullPathForFilename("top.png"), resources_.path() + "top.png");
    // The name ends in a slash and so has a folder part but no file part. The result is empty
    // although the folder fonts exists.
    EXPECT_EQ(files_->fullPathForFilename("fonts/"), "");
    // An absolute path is tested on disk, never inside the resource root.
    EXPECT_FALSE(files_->isFileExist("/top.png"));
    EXPECT_TRUE(files_->isFileExist(resources_.path() + "top.png"));
    EXPECT_EQ(files_->getWritablePath().back(), '/');
}

TEST_F(FileUtilsLinuxTest, PropertyListTypesMapToValues)
{
    // The integers cover surrounding spaces and a number wider than 32 bits. The date and the two
    // data elements are there to be left out of the result.
    const ValueMap map = mapFromText(arbor::test::plistDocument(R"(<dict>
        <key>integer</key><integer>3</integer>
        <key>negative</key><integer> -7 </integer>
        <key>wide</key><integer>4294967299</integer>
        <key>real</key><real>2.5</real>
        <key>whole real</key><real>4</real>
        <key>yes</key><true/>
        <key>no</key><false/>
        <key>text</key><string>a &amp; b</string>
        <key>empty</key><string/>
        <key>when</key><date>2020-01-01T00:00:00Z</date>
        <key>blob</key><data>AAEC</data>
        <key>list</key><array><integer>1</integer><data>AA==</data><dict><key>k</key><string>v</string></dict></array>
    </dict>)"));

    struct Case
    {
        const char* key;
        Type type;
        std::string text; // asString of the value
    };
    // 4294967299 is 2^32 + 3, so keeping the low 32 bits leaves 3. Reals turn into text with a
    // fixed run of decimals, which is why even the whole number 4 shows zeros after the point.
    const Case kCases[] = {
        {"integer", Type::INTEGER, "3"},
        {"negative", Type::INTEGER, "-7"},
        {"wide", Type::INTEGER, "3"}, // the low 32 bits
        {"real", Type::DOUBLE, "2.5000000000000000"},
        {"whole real", Type::DOUBLE, "4.0000000000000000"},
        {"yes", Type::BOOLEAN, "true"},
        {"no", Type::BOOLEAN, "false"},
        {"text", Type::STRING, "a & b"},
        {"empty", Type::STRING, ""},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.key);
        const auto found = map.find(c.key);
        // Must be an ASSERT: the next lines dereference the iterator.
        ASSERT_NE(found, map.end());
        EXPECT_EQ(found->second.getType(), c.type);
        EXPECT_EQ(found->second.asString(), c.text);
    }
    // Dates and data have no counterpart among the values, so the key disappears with them while
    // the rest of the dictionary is still read.
    EXPECT_EQ(map.count("when"), 0u);
    EXPECT_EQ(map.count("blob"), 0u);

    const ValueVector& list = map.at("list").asValueVector();
    // Three elements were given. The data element in the middle is dropped and the dictionary
    // moves down from index 2 to index 1.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].asInt(), 1);
    EXPECT_EQ(list[1].asValueMap().at("k").asString(), "v");
}

TEST_F(FileUtilsLinuxTest, WrittenMapReadsBackWithItsTypes)
{
    // Map, vector and map inside each other, so that writer and reader both have to recurse
    // through either container.
    ValueMap inner{{"deep", Value(ValueVector{Value(1), Value("two"), Value(ValueMap{{"x", Value(false)}})})}};
    ValueMap map{
        {"int", Value(-42)},
        {"float", Value(0.1f)},
        {"double", Value(1.0 / 3.0)},
        {"bool", Value(true)},
        {"text", Value("<tag> & \"quotes\" \xE4\xB8\xAD  spaced ")},
        {"nested", Value(inner)},
        {"byte", Value(static_cast<unsigned char>(7))},
        {"none", Value()},
        {"int keys", Value(e2d::ValueMapIntKey{{1, Value(1)}})},
    };
    const std::string path = writable_.path() + "out.plist";
    ASSERT_TRUE(files_->writeToFile(map, path));

    const ValueMap back = files_->getValueMapFromFile(path);
    // Nine entries go in. The unsigned char, the null value and the map with integer keys are not
    // written, which leaves six.
    EXPECT_EQ(back.size(), 6u);
    EXPECT_EQ(back.count("byte") + back.count("none") + back.count("int keys"), 0u);
    EXPECT_EQ(back.at("int").getType(), Type::INTEGER);
    EXPECT_EQ(back.at("int").asInt(), -42);
    // A float is written as a real and reads back as the double of the same value.
    EXPECT_EQ(back.at("float").getType(), Type::DOUBLE);
    // 0.1f widened to double is about 0.100000001, not 0.1, hence the cast. The comparison is
    // exact, so the file must hold enough digits to restore the value.
    EXPECT_EQ(back.at("float").asDouble(), static_cast<double>(0.1f));
    EXPECT_EQ(back.at("double").asDouble(), 1.0 / 3.0);
    EXPECT_EQ(back.at("bool").getType(), Type::BOOLEAN);
    // Markup characters, a multi-byte character, the double space and the trailing space must all
    // survive, so the text has to be escaped on writing and not trimmed on reading.
    EXPECT_EQ(back.at("text").asString(), map.at("text").asString());
    // The description covers the whole nested tree, so one comparison checks every level.
    EXPECT_EQ(back.at("nested").getDescription(), map.at("nested").getDescription());

    // Equal maps give equal files.
    ASSERT_TRUE(files_->writeToFile(back, path + "2"));
    // For the two files to match, the float in map must print like the double in back, the three
    // dropped entries must leave no trace, and the keys must come out in the same order from both
    // maps.
    ASSERT_TRUE(files_->writeToFile(map, path));
    EXPECT_EQ(writable_.read("out.plist"), writable_.read("out.plist2"));
}

TEST_F(FileUtilsLinuxTest, VectorFileReadsItsArray)
{
    resources_.write("list.plist", arbor::test::plistDocument("<array><string>a</string><real>-0.5</real></array>"));
    const ValueVector list = files_->getValueVectorFromFile("list.plist");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].asString(), "a");
    EXPECT_EQ(list[1].asDouble(), -0.5);
    // The file is valid but its root is an array. Asking for the wrong kind of root gives an empty
    // container, just as a missing file does.
    EXPECT_TRUE(files_->getValueMapFromFile("list.plist").empty());
    EXPECT_TRUE(files_->getValueVectorFromFile("missing.plist").empty());
}

TEST_F(FileUtilsLinuxTest, BadPropertyListsGiveEmptyResultsAndALogLine)
{
    const std::string good = arbor::test::plistDocument("<dict><key>a</key><integer>1</integer></dict>");
    struct Case
    {
        const char* name;
        std::string text;
        // Part of the expected log line. Null for the empty text, where the message looked for is
        // the one about the file that cannot be read.
        const char* log;
    };
    // Each text breaks one rule. A bad element spoils the whole document, however deep it lies:
    // the last case hides <int/> in a dictionary in an array in a dictionary and still expects an
    // empty map.
    const Case kCases[] = {
        {"empty", "", nullptr},
        {"truncated", good.substr(0, good.size() - 12), "not well-formed"},
        {"not XML", "{\"a\": 1}", "not well-formed"},
        {"no object", arbor::test::plistDocument(""), "no object"},
        {"root is an array", arbor::test::plistDocument("<array/>"), "not a dictionary"},
        {"root is a string", arbor::test::plistDocument("<string>x</string>"), "not a dictionary"},
        {"root is data", arbor::test::plistDocument("<data>AA==</data>"), "not read"},
        {"key without value", arbor::test::plistDocument("<dict><key>a</key></dict>"), "without a value"},
        {"value without key", arbor::test::plistDocument("<dict><integer>1</integer></dict>"), "where a <key> belongs"},
        {"bad integer", arbor::test::plistDocument("<dict><key>a</key><integer>1x</integer></dict>"), "bad <integer>"},
        {"empty integer", arbor::test::plistDocument("<dict><key>a</key><integer/></dict>"), "bad <integer>"},
        {"bad real", arbor::test::plistDocument("<dict><key>a</key><real>one</real></dict>"), "bad <real>"},
        {"unknown element", arbor::test::plistDocument("<dict><key>a</key><number>1</number></dict>"), "unknown element <number>"},
        {"bad element deep inside", arbor::test::plistDocument("<dict><key>a</key><array><dict><key>b</key><int/></dict></array></dict>"),
         "unknown element <int>"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The same text goes through both entry points, from memory and from a file. They share
        // one capture, so the expected message may come from either call.
        resources_.write("bad.plist", c.text);
        ::testing::internal::CaptureStdout();
        EXPECT_TRUE(mapFromText(c.text).empty());
        EXPECT_TRUE(files_->getValueMapFromFile("bad.plist").empty());
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.log ? c.log : "cannot read the property list"), std::string::npos) << log;
    }

    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(files_->getValueMapFromFile("missing.plist").empty());
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("cannot read the property list missing.plist"),
              std::string::npos);
}

// A resource that is a folder, a named pipe or a link to nothing reads as missing, at once, with one
// log line however often it is asked for.
TEST_F(FileUtilsLinuxTest, ResourcesThatAreNotRegularFilesReadAsMissing)
{
    struct Case
    {
        const char* name;
        // Creates the entry and returns 0 on success, as the system calls do. The lambdas capture
        // nothing, which is what lets them convert to a plain function pointer.
        int (*make)(const std::string& path);
    };
    // Opening a pipe for reading blocks until a writer appears, so a reader that opened it without
    // care would hang the test. symlink does not look at its target, so making the dangling link
    // succeeds.
    const Case kCases[] = {
        {"folder.plist", [](const std::string& path) { return mkdir(path.c_str(), 0700); }},
        {"pipe.plist", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }},
        {"link.plist", [](const std::string& path) { return symlink("/nonexistent/arbor", path.c_str()); }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = resources_.path() + c.name;
        ASSERT_EQ(c.make(path), 0);
        testing::internal::CaptureStdout();
        // Three different readers ask for the same path inside one capture, so a log line repeated
        // per call would show up below.
        EXPECT_TRUE(files_->getDataFromFile(path).isNull());
        EXPECT_EQ(files_->getStringFromFile(path), "");
        EXPECT_TRUE(files_->getValueMapFromFile(path).empty());
        const std::string log = testing::internal::GetCapturedStdout();
        const std::string line = path + " is ";
        const size_t first = log.find(line);
        ASSERT_NE(first, std::string::npos) << log;
        // Searching again from just past the first hit proves the line was logged once.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
        EXPECT_NE(log.find("not a regular file; read as missing", first), std::string::npos) << log;
    }
}

TEST_F(FileUtilsLinuxTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string path = writable_.path() + "save.plist";
    // A small valid file to be overwritten. Its exact bytes are kept for the comparison after the
    // failed write.
    ASSERT_TRUE(files_->writeToFile({{"old", Value(1)}}, path));
    const std::string before = writable_.read("save.plist");

    // A file-size limit makes the write itself fail part-way, as a full disk would.
    ValueMap big;
    // Each entry needs at least 35 bytes of markup and text, so 2000 of them make over 70,000
    // bytes, far beyond the limit of 4096.
    for (int i = 0; i < 2000; ++i)
        big["key" + std::to_string(i)] = Value(i);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Just the soft limit is lowered. An unprivileged process cannot raise its hard limit again,
    // so lowering that one would make the restore below fail.
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored, the write returns an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ::testing::internal::CaptureStdout();
    const bool written = files_->writeToFile(big, path);
    const std::string log = ::testing::internal::GetCapturedStdout();
    // Limit and handler go back before any expectation runs, so a failing check cannot leave later
    // tests under the small limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_NE(log.find("cannot write"), std::string::npos) << log;
    EXPECT_EQ(writable_.read("save.plist"), before);
    EXPECT_EQ(files_->getValueMapFromFile(path).at("old").asInt(), 1);

    // Nothing but the old file is left behind, and a folder that does not exist fails too.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(writable_.path()))
        ++entries;
    // Just save.plist may remain, so a temporary file made for the failed write must be gone too.
    EXPECT_EQ(entries, 1);
    ::testing::internal::CaptureStdout();
    // The parent folders do not exist and are not created on the way. The log is captured merely
    // to keep the output quiet.
    EXPECT_FALSE(files_->writeToFile(big, writable_.path() + "no/such/folder.plist"));
    ::testing::internal::GetCapturedStdout();
}

TEST_F(FileUtilsLinuxTest, WritableFolderComingIntoUseLosesTheFilesOfKilledWrites)
{
    // Both ways a writable folder comes into use: a path set, and the platform's default on first
    // use.
    for (const bool viaDefault : {false, true})
    {
        SCOPED_TRACE(viaDefault ? "default" : "set");
        TempFolder folder;
        folder.write("user.dat", "saved");
        // Looks like the leftover of an interrupted write to user.dat: the target's name, .tmp.
        // and six characters.
        const std::string stale = folder.write("user.dat.tmp.q1W2e3", "half");
        std::filesystem::permissions(stale, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        // Made anew in each pass, and after the folder, so it is destroyed before the folder that
        // the variable names.
        arbor::test::ScopedEnvironment environment;
        if (viaDefault)
            environment.set("ARBOR_WRITABLE_PATH", folder.path());
        // A fresh instance has not used a writable folder yet, so neither pass sees state from an
        // earlier one.
        FileUtils::destroyInstance();
        FileUtils* files = FileUtils::getInstance();
        ASSERT_NE(files, nullptr);
        // Getting the instance alone removes nothing. The cleaning waits until the folder is set
        // or first asked for.
        EXPECT_TRUE(folder.exists("user.dat.tmp.q1W2e3"));
        ::testing::internal::CaptureStdout();
        if (viaDefault)
            EXPECT_EQ(files->getWritablePath(), folder.path());
        else
            files->setWritablePath(folder.path());
        ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(folder.exists("user.dat.tmp.q1W2e3"));
        // The real file next to the leftover must keep its content.
        EXPECT_EQ(folder.read("user.dat"), "saved");
    }
}

} // namespace
