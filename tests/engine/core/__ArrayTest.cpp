/*
 * Checks how an __Array clones its contents and lets go of them when it is destroyed. Arrays and
 * strings made with create() belong to the current autorelease pool, so clearing the pool ends
 * their lives; TearDown does so after each test, and the destruction test does it by hand. Probes
 * are made with new and must be released by the test itself.
 */
#include "core/__Array.h"

#include "core/AutoreleasePool.h"
#include "core/__String.h"
#include "core/e2dArray.h"
#include "support/RefProbe.h"

#include <gtest/gtest.h>

using e2d::__Array;
using e2d::__String;
using e2d::test::RefProbe;

namespace {

class ArrayTest : public ::testing::Test
{
protected:
    void TearDown() override { e2d::PoolManager::getInstance()->getCurrentPool()->clear(); }

    RefProbe::Log log_; // outlives the pool clear in TearDown
};

} // namespace

TEST_F(ArrayTest, CloneKeepsOnlyClonesOfClonableObjects)
{
    auto* plain = new RefProbe(log_, "plain");
    __String* text = __String::create("text");

    __Array* array = __Array::create();
    EXPECT_EQ(array->getData()->capacity, 7);
    array->addObject(text);
    array->addObject(plain);

    __Array* copy = array->clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getData()->count, 1);
    // Room is made for the source's two objects, although just the string could be cloned and
    // stored.
    EXPECT_EQ(copy->getData()->capacity, 2);
    auto* cloned = dynamic_cast<__String*>(copy->getData()->items[0]);
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, text);
    EXPECT_EQ(cloned->getString(), "text");
    // Held by the copy, plus the clone's own pending release.
    EXPECT_EQ(cloned->getReferenceCount(), 2u);
    // The references are the test's own and the source array's; the copy took none.
    EXPECT_EQ(plain->getReferenceCount(), 2u);

    plain->release();
}

TEST_F(ArrayTest, CloneOfAnEmptyArrayHasRoomForOne)
{
    // The source has a count of 0, yet the copy's capacity is 1, never 0.
    __Array* copy = __Array::create()->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getData()->count, 0);
    EXPECT_EQ(copy->getData()->capacity, 1);
}

TEST_F(ArrayTest, ClonesNestedArrays)
{
    __Array* inner = __Array::create();
    inner->addObject(__String::create("deep"));
    __Array* outer = __Array::create();
    outer->addObject(inner);

    __Array* copy = outer->clone();
    ASSERT_EQ(copy->getData()->count, 1);
    auto* innerCopy = dynamic_cast<__Array*>(copy->getData()->items[0]);
    ASSERT_NE(innerCopy, nullptr);
    // A clone that merely retained the inner array would return the same pointer here.
    EXPECT_NE(innerCopy, inner);
    ASSERT_EQ(innerCopy->getData()->count, 1);
    EXPECT_EQ(static_cast<__String*>(innerCopy->getData()->items[0])->getString(), "deep");
}

TEST_F(ArrayTest, DestructionReleasesWhatItHolds)
{
    __Array* array = __Array::create();
    for (const char* name : {"a", "b"})
    {
        auto* probe = new RefProbe(log_, name);
        array->addObject(probe);
        // The array is now the only owner, and it lives until the pool is cleared below.
        probe->release();
    }
    EXPECT_TRUE(log_.empty());
    e2d::PoolManager::getInstance()->getCurrentPool()->clear();
    // The array releases from the last item to the first.
    EXPECT_EQ(log_, (RefProbe::Log{"b", "a"}));
}
