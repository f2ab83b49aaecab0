/*
 * Exercises how FileUtils turns names into full paths and how it reads, measures, creates and
 * removes files, using real temporary folders. Names pass through the lookup dictionary, the
 * search paths and the resolution order, and successful results are cached, so the order in which
 * a test writes files, changes settings and looks names up matters. Tests that depend on
 * environment variables set them first, then destroy the singleton and fetch a new one. The zip
 * tests build their archives with minizip and read them back through FileUtils. Raw buffers
 * returned by the read calls belong to the caller, who releases them with free().
 */
#include "core/FileUtils.h"

#include "platform/FileUtilsLinux.h"
#include "support/FileUtilsFixture.h"

#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using arbor::test::TempFolder;
using e2d::FileUtils;
using e2d::FileUtilsLinux;
using e2d::Value;
using e2d::ValueMap;

using FileUtilsTest = arbor::test::FileUtilsFixture;

TEST_F(FileUtilsTest, ResolutionOrderGoesBetweenTheFilesFolderAndItsName)
{
    const std::string root = resources_.path();
    resources_.write("a.txt", "a");
    resources_.write("hd/a.txt", "a");
    resources_.write("ui/button.png", "b");
    resources_.write("ui/hd/button.png", "b");
    resources_.write("ui/only-sd.png", "c");

    struct Case
    {
        const char* name;
        std::vector<std::string> order;
        const char* file;
        std::string expected;
    };
    // The resolution entry goes between the folder and the name: with "hd", "ui/button.png"
    // becomes root + "ui/" + "hd/" + "button.png". A file without an hd variant is found through
    // the empty entry, and a relative name that is found nowhere gives an empty string. An
    // absolute name comes back unchanged even if nothing exists there, so a non-empty result does
    // not prove that the file exists.
    const Case kCases[] = {
        {"bare name, default order", {}, "a.txt", root + "a.txt"},
        {"folder and name, default order", {}, "ui/button.png", root + "ui/button.png"},
        {"bare name, hd first", {"hd"}, "a.txt", root + "hd/a.txt"},
        {"folder and name, hd first", {"hd"}, "ui/button.png", root + "ui/hd/button.png"},
        {"falls back to the empty entry", {"hd"}, "ui/only-sd.png", root + "ui/only-sd.png"},
        {"missing file", {"hd"}, "ui/none.png", ""},
        {"empty name", {}, "", ""},
        {"absolute name is not tested", {}, "/no/such/file.png", "/no/such/file.png"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Setting the order must also drop cached paths: "a.txt" resolves to the root in the first
        // row and has to resolve to "hd/a.txt" in the third.
        files_->setSearchResolutionsOrder(c.order);
        EXPECT_EQ(files_->fullPathForFilename(c.file), c.expected);
    }
}

TEST_F(FileUtilsTest, ListSettersNormaliseTheirEntries)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> given;
        std::vector<std::string> expected;
    };
    // Each non-empty entry ends in exactly one '/', and the empty entry is appended when the
    // caller leaves it out, so the plain folder stays part of the search.
    const Case kOrders[] = {
        {"hd and empty", {"hd", ""}, {"hd/", ""}},
        {"hd alone gains the empty entry", {"hd"}, {"hd/", ""}},
        {"empty first keeps its place", {"", "hd/"}, {"", "hd/"}},
    };
    for (const Case& c : kOrders)
    {
        SCOPED_TRACE(c.name);
        files_->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(files_->getSearchResolutionsOrder(), c.expected);
    }

    // Continues from the last row's order, {"", "hd/"}. "sd" goes to the back and gains its slash;
    // the true flag then puts "ld/" at the front.
    files_->addSearchResolutionsOrder("sd");
    files_->addSearchResolutionsOrder("ld/", true);
    EXPECT_EQ(files_->getSearchResolutionsOrder(), (std::vector<std::string>{"ld/", "", "hd/", "sd/"}));

    // The default resource root is empty on this platform: relative paths stay relative (they
    // name folders inside the resource root) and the root itself is appended last.
    files_->setSearchPaths({"extra", "/abs/dir", "more/"});
    EXPECT_EQ(files_->getSearchPaths(), (std::vector<std::string>{"extra/", "/abs/dir/", "more/", ""}));
    // The empty root is already in the given list, so it keeps its first place and is not appended
    // a second time.
    files_->setSearchPaths({"", "extra"});
    EXPECT_EQ(files_->getSearchPaths(), (std::vector<std::string>{"", "extra/"}));
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderBeforeTheRoot)
{
    // Both names exist in two places with different contents, so the results show which search
    // path won and not merely that something was found.
    TempFolder outside;
    resources_.write("b.txt", "root");
    resources_.write("extra/b.txt", "extra");
    outside.write("c.txt", "outside");
    resources_.write("c.txt", "root");

    files_->setSearchPaths({"extra", outside.path()});
    EXPECT_EQ(files_->fullPathForFilename("b.txt"), resources_.path() + "extra/b.txt");
    // "extra/" has no c.txt, so the search moves on to the second path, which is absolute and is
    // used without the resource root in front.
    EXPECT_EQ(files_->fullPathForFilename("c.txt"), outside.path() + "c.txt");
    EXPECT_EQ(files_->getStringFromFile("c.txt"), "outside");
    EXPECT_TRUE(files_->isFileExist("b.txt"));
    EXPECT_FALSE(files_->isFileExist("d.txt"));
    // Unlike fullPathForFilename, which returns absolute names untested, isFileExist looks at the
    // disk for them.
    EXPECT_FALSE(files_->isFileExist(outside.path() + "d.txt"));
}

TEST_F(FileUtilsTest, FoundPathsAreCachedUntilPurgedButMissesAreNot)
{
    const std::string path = resources_.write("a.txt", "a");
    // This first lookup fills the cache that the following steps depend on.
    ASSERT_EQ(files_->fullPathForFilename("a.txt"), path);

    // The cache answers even after the file is gone, and adding a resolution entry keeps it.
    std::remove(path.c_str());
    // With "hd" placed first, a new search would find this file, so getting the old path back can
    // only come from the cache.
    resources_.write("hd/a.txt", "hd");
    files_->addSearchResolutionsOrder("hd", true);
    EXPECT_EQ(files_->fullPathForFilename("a.txt"), path);

    files_->purgeCachedEntries();
    EXPECT_EQ(files_->fullPathForFilename("a.txt"), resources_.path() + "hd/a.txt");

    // The miss comes before the file is written, and no purge follows. Were misses remembered, the
    // second lookup would still return an empty string.
    EXPECT_EQ(files_->fullPathForFilename("late.txt"), "");
    resources_.write("late.txt", "late");
    EXPECT_EQ(files_->fullPathForFilename("late.txt"), resources_.path() + "late.txt");
}

TEST_F(FileUtilsTest, ResourceRootComesFromTheEnvironment)
{
    TempFolder other;
    other.write("here.txt", "x");
    arbor::test::ScopedEnvironment environment;
    environment.set("ARBOR_RESOURCE_ROOT", other.path());
    // The variable has to be set before this, because the instance created on the next line is the
    // one expected to pick it up.
    FileUtils::destroyInstance();
    // static_cast does no check at run time; it relies on getInstance() creating a FileUtilsLinux
    // on this platform.
    auto* files = static_cast<FileUtilsLinux*>(FileUtils::getInstance());
    EXPECT_EQ(files->getResourceRoot(), other.path());
    EXPECT_EQ(files->fullPathForFilename("here.txt"), other.path() + "here.txt");
}

TEST_F(FileUtilsTest, WritablePathFollowsTheEnvironmentAndIsCreated)
{
    TempFolder home;
    arbor::test::ScopedEnvironment environment;
    struct Case
    {
        const char* name;
        const char* writable; // ARBOR_WRITABLE_PATH, null to unset
        const char* dataHome; // XDG_DATA_HOME, null to unset
        std::string expected;
    };
    // The rows go down in precedence. ARBOR_WRITABLE_PATH wins even though XDG_DATA_HOME is set
    // too, and is used as given plus a slash. XDG_DATA_HOME gets "arbor/" added, and HOME gets
    // ".local/share/arbor/".
    const Case kCases[] = {
        {"explicit folder", "explicit", "data", home.path() + "explicit/"},
        {"data home", nullptr, "data", home.path() + "data/arbor/"},
        {"home fallback", nullptr, nullptr, home.path() + "home/.local/share/arbor/"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // The concatenated string is a temporary that lives until the end of this statement, so
        // its c_str() is valid during the call and not afterwards.
        environment.set("ARBOR_WRITABLE_PATH", c.writable ? (home.path() + c.writable).c_str() : nullptr);
        environment.set("XDG_DATA_HOME", c.dataHome ? (home.path() + c.dataHome).c_str() : nullptr);
        environment.set("HOME", home.path() + "home");

        // Each row needs a new instance; otherwise the "/elsewhere/" set at the end of the
        // previous row would still be in force.
        FileUtils::destroyInstance();
        FileUtils* files = FileUtils::getInstance();
        EXPECT_EQ(files->getWritablePath(), c.expected);
        // The folder did not exist beforehand, so asking for the writable path must have created
        // it along with its missing parents.
        EXPECT_TRUE(files->isDirectoryExist(c.expected));

        files->setWritablePath("/elsewhere/");
        EXPECT_EQ(files->getWritablePath(), "/elsewhere/");
    }
}

TEST_F(FileUtilsTest, LookupDictionaryRenamesRequestsBeforeTheSearch)
{
    resources_.write("fonts/free.ttf", "font");
    files_->setFilenameLookupDictionary({{"Commercial.ttf", Value("fonts/free.ttf")}});
    EXPECT_EQ(files_->fullPathForFilename("Commercial.ttf"), resources_.path() + "fonts/free.ttf");
    // The renamed file is joined to the folder of the second argument, "/a/b/". Nothing exists
    // there, so the result is built without a check on disk.
    EXPECT_EQ(files_->fullPathFromRelativeFile("Commercial.ttf", "/a/b/label.fnt"), "/a/b/fonts/free.ttf");
    // "label.fnt" has no folder part, which leaves nothing to put in front of the name.
    EXPECT_EQ(files_->fullPathFromRelativeFile("x.png", "label.fnt"), "x.png");
}

TEST_F(FileUtilsTest, LookupFileIsTakenOnlyInVersionOne)
{
    resources_.write("fonts/free.ttf", "font");
    // Wraps the two sections in a plist, so a row can drop or damage one section while the rest
    // stays valid.
    auto lookupFile = [](const std::string& metadata, const std::string& filenames)
    { return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + metadata + filenames + "</dict></plist>"; };
    const std::string kFilenames = "<key>filenames</key><dict><key>A.ttf</key><string>fonts/free.ttf</string></dict>";
    const std::string kVersion1 = "<key>metadata</key><dict><key>version</key><integer>1</integer></dict>";

    struct Case
    {
        const char* name;
        std::string contents;
        bool taken;
        const char* log; // part of the expected log line, or null
    };
    // The version counts whether it is stored as an integer or as text. The truncated row keeps 90
    // characters, which ends inside the closing tag of the "version" key, one character short of
    // its '>'.
    const Case kCases[] = {
        {"version 1", lookupFile(kVersion1, kFilenames), true, nullptr},
        {"version 1 as text",
         lookupFile("<key>metadata</key><dict><key>version</key><string>1</string></dict>", kFilenames), true, nullptr},
        {"version 2", lookupFile("<key>metadata</key><dict><key>version</key><integer>2</integer></dict>", kFilenames),
         false, "unknown version"},
        {"no metadata", lookupFile("", kFilenames), false, "without metadata"},
        {"metadata not a dictionary", lookupFile("<key>metadata</key><integer>1</integer>", kFilenames), false,
         "without metadata"},
        {"filenames not a dictionary", lookupFile(kVersion1, "<key>filenames</key><array/>"), false,
         "without filenames"},
        {"truncated file", lookupFile(kVersion1, kFilenames).substr(0, 90), false, "not well-formed"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        // Empties the dictionary first; otherwise the mapping accepted in the first rows would
        // still answer for the files that must be rejected.
        files_->setFilenameLookupDictionary({});
        resources_.write("lookup.plist", c.contents);
        ::testing::internal::CaptureStdout();
        files_->loadFilenameLookupDictionaryFromFile("lookup.plist");
        // Capturing ends before the expectations, so that their failure messages are printed
        // instead of being swallowed.
        const std::string log = ::testing::internal::GetCapturedStdout();
        // No file called A.ttf exists, so a path can come only from the mapping in the lookup
        // file.
        EXPECT_EQ(files_->fullPathForFilename("A.ttf"), c.taken ? resources_.path() + "fonts/free.ttf" : "");
        if (c.log)
        {
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
        }
    }
}

TEST_F(FileUtilsTest, ReadsWholeFiles)
{
    // The explicit length keeps the bytes after the NUL: 6 for "before", 1 for the NUL and 5 for
    // "after" make 12.
    resources_.write("nul.txt", std::string("before\0after", 12));
    resources_.write("empty.bin", "");
    resources_.write("bytes.bin", std::string("\0\1\2", 3));

    // The string stops at the first NUL even though the file goes on, so binary contents have to
    // be read with getDataFromFile or getFileData.
    EXPECT_EQ(files_->getStringFromFile("nul.txt"), "before");
    EXPECT_EQ(files_->getStringFromFile("missing.txt"), "");
    // An empty file yields null data just as an empty name or a folder does, so isNull() cannot
    // tell these cases apart.
    EXPECT_TRUE(files_->getDataFromFile("empty.bin").isNull());
    EXPECT_TRUE(files_->getDataFromFile("").isNull());
    EXPECT_TRUE(files_->getDataFromFile(resources_.path()).isNull());

    const e2d::Data data = files_->getDataFromFile("bytes.bin");
    ASSERT_EQ(data.getSize(), 3);
    EXPECT_EQ(std::memcmp(data.getBytes(), "\0\1\2", 3), 0);

    // Starts at a wrong value so that a call which leaves the size untouched is noticed.
    int64_t size = 99;
    unsigned char* buffer = files_->getFileData("bytes.bin", "rb", &size);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, 3);
    free(buffer);
    size = 99;
    EXPECT_EQ(files_->getFileData("missing.bin", "rb", &size), nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(FileUtilsTest, FileSizeTellsUnresolvedFromUnreadable)
{
    resources_.write("five.txt", "12345");
    EXPECT_EQ(files_->getFileSize("five.txt"), 5);
    // A relative name that resolves to nothing gives 0, the same number an empty file would have.
    // The absolute path below resolves without a test and then fails on disk, which gives -1.
    EXPECT_EQ(files_->getFileSize("missing.txt"), 0);
    EXPECT_EQ(files_->getFileSize(writable_.path() + "missing.txt"), -1);
}

TEST_F(FileUtilsTest, DirectoriesAreCreatedRenamedAndRemoved)
{
    const std::string base = writable_.path();
    // Creates the missing parents "a" and "a/b" as well.
    ASSERT_TRUE(files_->createDirectory(base + "a/b/c"));
    EXPECT_TRUE(files_->isDirectoryExist(base + "a/b/c"));
    // Creating a folder that already exists counts as success, with or without the trailing slash.
    EXPECT_TRUE(files_->createDirectory(base + "a/b/c/"));

    writable_.write("a/b/c/file.txt", "x");
    writable_.write("a/top.txt", "y");
    ASSERT_TRUE(files_->renameFile(base + "a/", "top.txt", "renamed.txt"));
    EXPECT_TRUE(writable_.exists("a/renamed.txt"));
    // The first rename moved top.txt away, so the source is missing now.
    EXPECT_FALSE(files_->renameFile(base + "a/", "top.txt", "again.txt"));

    // Without the trailing '/' nothing is removed.
    EXPECT_FALSE(files_->removeDirectory(base + "a"));
    EXPECT_TRUE(writable_.exists("a/b/c/file.txt"));
    // With the slash the whole tree goes, including the nested folders and the files in them.
    EXPECT_TRUE(files_->removeDirectory(base + "a/"));
    EXPECT_FALSE(writable_.exists("a"));

    EXPECT_TRUE(files_->removeFile(writable_.write("f.txt", "z")));
    EXPECT_FALSE(files_->removeFile(base + "f.txt"));
}

TEST_F(FileUtilsTest, RelativeDirectoriesAreSearchedAndCached)
{
    TempFolder tree;
    ASSERT_TRUE(files_->createDirectory(tree.path() + "maps/"));
    files_->setSearchPaths({tree.path()});
    EXPECT_TRUE(files_->isDirectoryExist("maps"));
    EXPECT_FALSE(files_->isDirectoryExist("rivers"));
    // Found once, the cached path is tested again, so a removed folder is noticed.
    ASSERT_TRUE(files_->removeDirectory(tree.path() + "maps/"));
    // This differs from file lookups, where a cached path is returned even after the file has
    // gone.
    EXPECT_FALSE(files_->isDirectoryExist("maps"));
}

// Writes a zip archive with the given entries, deflated.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
              int method = Z_DEFLATED)
{
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    // A failed ASSERT leaves only this helper, which must return void for that reason; the calling
    // test records the failure and carries on.
    ASSERT_NE(zip, nullptr);
    for (const auto& [name, contents] : entries)
    {
        zip_fileinfo info{};
        // Method 0 stores the bytes unchanged, so the level is 0 too; otherwise the default
        // deflate level applies.
        ASSERT_EQ(zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                      method == 0 ? 0 : Z_DEFAULT_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, contents.data(), static_cast<unsigned>(contents.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory, without which the archive cannot be opened for
    // reading.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

TEST_F(FileUtilsTest, ZipEntriesAreReadByExactName)
{
    const std::string zipPath = writable_.path() + "pack.zip";
    const std::string big(10000, 'q');
    writeZip(zipPath, {{"a.txt", "alpha"}, {"Dir/B.bin", big}, {"empty", ""}});

    struct Case
    {
        const char* name;
        std::string zip;
        const char* entry;
        const std::string* expected; // null: the read fails
    };
    // The rows hold pointers to these strings, so they must be declared before the table and
    // outlive it. A pointer to the empty string means a successful read of zero bytes, while null
    // means a failed read.
    const std::string alpha = "alpha";
    const std::string empty;
    const Case kCases[] = {
        {"small entry", zipPath, "a.txt", &alpha},
        {"entry in a folder", zipPath, "Dir/B.bin", &big},
        {"empty entry", zipPath, "empty", &empty},
        {"names are case-sensitive", zipPath, "dir/b.bin", nullptr},
        {"missing entry", zipPath, "none", nullptr},
        {"empty archive path", "", "a.txt", nullptr},
        {"not an archive", resources_.write("plain.txt", "plain"), "a.txt", nullptr},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        int64_t size = 99;
        unsigned char* bytes = files_->getFileDataFromZip(c.zip, c.entry, &size);
        if (!c.expected)
        {
            EXPECT_EQ(bytes, nullptr);
            EXPECT_EQ(size, 0);
            continue;
        }
        // The empty entry also has to give a non-null buffer, with size 0. That is how it is told
        // from a failure, and the buffer still has to be freed.
        ASSERT_NE(bytes, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)), *c.expected);
        free(bytes);
    }
}

TEST_F(FileUtilsTest, ZipEntryShorterThanItsHeaderFails)
{
    // A stored entry whose headers claim more bytes than the archive holds.
    const std::string zipPath = writable_.path() + "short.zip";
    writeZip(zipPath, {{"a.txt", "alpha"}}, 0);
    std::string archive = writable_.read("short.zip");
    auto patchSize = [&archive](const char* signature, size_t offset)
    {
        // Searches for exactly four bytes, the length of a zip record signature.
        const size_t at = archive.find(signature, 0, 4);
        ASSERT_NE(at, std::string::npos);
        // The size is a four-byte little-endian field. For 5 its upper three bytes are zero, so
        // changing the lowest one is enough to make it 50.
        archive[at + offset] = 50; // uncompressed size 50 instead of 5
    };
    // The uncompressed size sits at offset 22 of the local file header and at offset 24 of the
    // central directory record. Both are changed so that they agree with each other, while the
    // compressed sizes stay at 5.
    patchSize("PK\x03\x04", 22);
    patchSize("PK\x01\x02", 24);
    writable_.write("short.zip", archive);

    int64_t size = 99;
    ::testing::internal::CaptureStdout();
    unsigned char* bytes = files_->getFileDataFromZip(zipPath, "a.txt", &size);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(size, 0);
    // The entry delivers its 5 stored bytes and then ends, so the read must be refused and logged
    // instead of returning a partly filled buffer.
    EXPECT_NE(log.find("read 5 of 50 bytes"), std::string::npos) << log;
    // Does nothing for the expected null, but releases the buffer if the expectation above failed.
    free(bytes);
}

} // namespace
