/*
 * Checks equality, ordering and cloning of the reference-counted __String. The strings belong to
 * the current autorelease pool, which TearDown clears after each test, so the tests never release
 * one themselves.
 */
#include "core/__String.h"

#include "core/AutoreleasePool.h"
#include "support/RefProbe.h"

#include <gtest/gtest.h>

#include <string>

using e2d::__String;

namespace {

class StringTest : public ::testing::Test
{
protected:
    void TearDown() override { e2d::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

} // namespace

TEST_F(StringTest, EqualOnlyToAStringWithTheSameBytes)
{
    struct Case
    {
        const char* name;
        std::string left;
        std::string right;
        bool equal;
    };
    // The embedded NUL row has "a", NUL, "b" against "a". A comparison that stops at the first NUL
    // would call them equal, so the whole length has to count.
    const Case kCases[] = {
        {"same text", "abc", "abc", true}, {"prefix", "ab", "abc", false},
        {"longer", "abc", "ab", false},    {"embedded nul", std::string("a\0b", 3), "a", false},
        {"both empty", "", "", true},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(__String::create(c.left)->isEqual(__String::create(c.right)), c.equal);
    }

    e2d::test::RefProbe::Log log;
    // The probe is named like the string's text, yet an object of another type is never equal.
    e2d::test::RefProbe other(log, "abc");
    EXPECT_FALSE(__String::create("abc")->isEqual(&other));
    EXPECT_FALSE(__String::create("abc")->isEqual(nullptr));
}

TEST_F(StringTest, CompareIsStrcmp)
{
    __String* text = __String::create("b");
    // Just the sign is checked for unequal texts, since strcmp promises no particular magnitude.
    EXPECT_EQ(text->compare("b"), 0);
    EXPECT_GT(text->compare("a"), 0);
    EXPECT_LT(text->compare("c"), 0);
}

TEST_F(StringTest, CloneIsASeparateAutoreleasedString)
{
    __String* original = __String::create("text");
    __String* copy = original->clone();
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->getString(), "text");
    // The single reference is the one the pool will release, so a caller that wants to keep the
    // clone must retain it.
    EXPECT_EQ(copy->getReferenceCount(), 1u);
    EXPECT_TRUE(e2d::PoolManager::getInstance()->getCurrentPool()->contains(copy));
}
