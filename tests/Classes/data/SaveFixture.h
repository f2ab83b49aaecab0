/*
 * Gives save tests an isolated environment and short ways to read and write what the code under
 * test stores. SetUp redirects the cache and writable folders to temporary ones, discards the old
 * singletons and pins the clock; TearDown discards the singletons again. Derived fixtures must
 * call both, and may install their own clock after the base SetUp. The helpers reach saved data by
 * two routes, the key-value store and plain files in the writable folder.
 */
#pragma once

#include "app/CArborServerSystem.h"
#include "app/GameClock.h"
#include "core/FileUtils.h"
#include "core/UserDefault.h"
#include "data/CDatabase.h"
#include "data/CSavedataBase.h"
#include "data/CSavedataUtility.h"
#include "library/Random.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Releases a save part instead of deleting it.
struct ReleasePart
{
    void operator()(e2d::Ref* part) const { part->release(); }
};
template <typename Part> using PartPtr = std::unique_ptr<Part, ReleasePart>;
template <typename Part> PartPtr<Part> makePart()
{
    // The pointer takes over the reference that comes with new, so the part must not also be
    // autoreleased or released by the test.
    return PartPtr<Part>(new Part());
}

// Every save test starts with an empty writable folder and store, fresh singletons and a fixed
// clock (2026-03-01 00:00:00 UTC).
class SaveDataTest : public ::testing::Test
{
protected:
    static constexpr std::int64_t kNow = 1772323200;

    void SetUp() override
    {
        environment_.set("XDG_CACHE_HOME", cache_.path());
        reset();
        ASSERT_NE(e2d::FileUtils::getInstance(), nullptr);
        // Must follow reset(), which destroys the FileUtils instance that holds this path.
        e2d::FileUtils::getInstance()->setWritablePath(writable_.path());
        setClockSourceForTest([] { return kNow; });
    }
    void TearDown() override
    {
        // Runs while the temporary folders still exist, since the fixture's members are destroyed
        // only after TearDown.
        reset();
        // A derived fixture's clock may capture the fixture itself, so it must not stay installed
        // past the test.
        setClockSourceForTest(nullptr);
    }

    static void reset()
    {
        CSavedataUtility::destroyInstanceForTest();
        CDatabase::destroyInstanceForTest();
        CArborServerSystem::destroyInstanceForTest();
        e2d::UserDefault::destroyInstance();
        e2d::FileUtils::destroyInstance();
        resetRandomSourceForTest();
    }

    static std::vector<std::string> reports() { return CArborServerSystem::getInstance()->getLoadErrorReports(); }
    static std::string storeText(const std::string& key)
    {
        return e2d::UserDefault::getInstance()->getStringForKey(key.c_str(), "");
    }
    static void setStoreText(const std::string& key, const std::string& text)
    {
        e2d::UserDefault::getInstance()->setStringForKey(key.c_str(), text);
    }
    std::string fileText(const std::string& name) const { return writable_.read(name); }
    bool fileExists(const std::string& name) const { return writable_.exists(name); }
    void writeFile(const std::string& name, const std::string& text) const { writable_.write(name, text); }

    // The stored form of a JSON text: spaces escaped, then scrambled.
    static std::string encode(const std::string& json)
    {
        std::string escaped;
        for (const char c : json)
        {
            // Escaping comes before scrambling, so "a b" is scrambled as "a[[space]]b".
            escaped += c == ' ' ? std::string("[[space]]") : std::string(1, c);
        }
        return CSavedataBase::scramble(escaped);
    }

    arbor::test::ScopedEnvironment environment_;
    arbor::test::TempFolder writable_;
    arbor::test::TempFolder cache_;
};
