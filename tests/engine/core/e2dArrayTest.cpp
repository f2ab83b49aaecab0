/*
 * Checks the C-style array of reference-counted objects: growth, search, removal and who owns what
 * afterwards. The fixture holds one reference to each of three probes and the array adds one per
 * slot, so the counts show who still holds a probe. Tests of destruction append the probes and
 * then give up the fixture's references, which makes the array's release the last one and lets the
 * log show its order.
 */
#include "core/e2dArray.h"

#include "core/Ref.h"
#include "support/RefProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using e2d::test::RefProbe;

namespace {

// Three probes that the fixture holds one reference to each, and an array to put them in.
class E2dArrayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : {"a", "b", "c"})
            probes_.push_back(new RefProbe(log_, name));
        // A capacity of 0 is not taken literally: the array starts with room for seven.
        array_ = e2dArrayNew(0);
        ASSERT_NE(array_, nullptr);
    }

    void TearDown() override
    {
        // Works after a test has freed the array itself, since that leaves a null pointer here.
        e2dArrayFree(&array_);
        for (RefProbe* probe : probes_)
            probe->release();
    }

    void appendAll()
    {
        for (RefProbe* probe : probes_)
            e2dArrayAppendObjectWithResize(array_, probe);
    }

    // Hands the fixture's references to the array, so the array is the only owner.
    void dropOwnReferences()
    {
        for (RefProbe* probe : probes_)
            probe->release();
        // Without this TearDown would release the probes a second time.
        probes_.clear();
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (int64_t i = 0; i < array_->count; ++i)
            result.push_back(static_cast<RefProbe*>(array_->items[i])->getName());
        return result;
    }

    RefProbe::Log log_;
    std::vector<RefProbe*> probes_;
    e2dArray* array_ = nullptr;
};

} // namespace

TEST_F(E2dArrayTest, GrowsByDoublingFromSeven)
{
    EXPECT_EQ(array_->capacity, 7);
    // Seven appends fill the array and the eighth doubles it to 14. The same probe sits in eight
    // slots, which with the fixture's reference makes 9.
    for (int i = 0; i < 8; ++i)
        e2dArrayAppendObjectWithResize(array_, probes_[0]);
    EXPECT_EQ(array_->count, 8);
    EXPECT_EQ(array_->capacity, 14);
    EXPECT_EQ(probes_[0]->getReferenceCount(), 9u);

    // The 8 objects held plus 20 more need 28 slots, which is also 14 doubled.
    e2dArrayEnsureExtraCapacity(array_, 20);
    EXPECT_EQ(array_->capacity, 28);

    // Removing never shrinks.
    e2dArrayRemoveAllObjects(array_);
    EXPECT_EQ(array_->capacity, 28);
    EXPECT_EQ(probes_[0]->getReferenceCount(), 1u);
}

TEST_F(E2dArrayTest, RemovingAnIndexShiftsTheRestDownAndReleasesOnlyWhenAsked)
{
    appendAll();
    // With false the slot is removed but its reference is not released, so the caller has to do
    // it, as below.
    e2dArrayRemoveObjectAtIndex(array_, 0, false);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "c"}));
    // The array's reference now belongs to the caller.
    EXPECT_EQ(probes_[0]->getReferenceCount(), 2u);
    probes_[0]->release();

    // After the shift index 1 is c, not b. With true the array's reference goes too, leaving the
    // fixture's.
    e2dArrayRemoveObjectAtIndex(array_, 1, true);
    EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
    EXPECT_EQ(probes_[2]->getReferenceCount(), 1u);
}

TEST_F(E2dArrayTest, IndexOfAnObjectHeldTwiceIsTheLowerOne)
{
    appendAll();
    // The array is now a, b, c, b, so the search has to stop at index 1 and not report 3.
    e2dArrayAppendObjectWithResize(array_, probes_[1]);
    EXPECT_EQ(e2dArrayGetIndexOfObject(array_, probes_[1]), 1);
    EXPECT_TRUE(e2dArrayContainsObject(array_, probes_[1]));

    RefProbe outsider(log_, "outsider");
    EXPECT_EQ(e2dArrayGetIndexOfObject(array_, &outsider), -1);
    EXPECT_FALSE(e2dArrayContainsObject(array_, &outsider));
}

TEST_F(E2dArrayTest, RemoveAllReleasesFromTheLastToTheFirst)
{
    appendAll();
    dropOwnReferences();
    e2dArrayRemoveAllObjects(array_);
    EXPECT_EQ(log_, (RefProbe::Log{"c", "b", "a"}));
    EXPECT_EQ(array_->count, 0);
}

TEST_F(E2dArrayTest, FreeReleasesTheObjectsAndNullsThePointer)
{
    appendAll();
    dropOwnReferences();
    e2dArrayFree(&array_);
    EXPECT_EQ(array_, nullptr);
    EXPECT_EQ(log_, (RefProbe::Log{"c", "b", "a"}));

    // Neither a pointer that is already null nor a null address may cause a second release.
    e2dArrayFree(&array_);
    e2dArrayFree(nullptr);
}

// Appending without room or removing past the end would write outside the item array.
TEST_F(E2dArrayTest, OutOfRangeWritesAreRefusedWithALogLine)
{
    // Fills all seven slots, because e2dArrayAppendObject does not grow the array and the next
    // call must find no room.
    for (int i = 0; i < 7; ++i)
        e2dArrayAppendObject(array_, probes_[0]);

    ::testing::internal::CaptureStdout();
    e2dArrayAppendObject(array_, probes_[1]);
    // With a count of 7 the valid indices run from 0 to 6, so 7 and -1 test both edges.
    e2dArrayRemoveObjectAtIndex(array_, 7, true);
    e2dArrayRemoveObjectAtIndex(array_, -1, true);
    e2dArrayAppendObjectWithResize(array_, nullptr);
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_NE(out.find("e2dArrayAppendObject: no room"), std::string::npos) << out;
    EXPECT_NE(out.find("e2dArrayRemoveObjectAtIndex: index 7 out of range (count 7)"), std::string::npos) << out;
    EXPECT_NE(out.find("e2dArrayRemoveObjectAtIndex: index -1 out of range"), std::string::npos) << out;
    // The null was passed to the resizing append, yet the line carries the name of the plain one.
    EXPECT_NE(out.find("e2dArrayAppendObject: null object ignored"), std::string::npos) << out;
    EXPECT_EQ(array_->count, 7);
    // The refused append took no reference to b, and the refused removals released none of a's:
    // seven slots and the fixture make 8.
    EXPECT_EQ(probes_[1]->getReferenceCount(), 1u);
    EXPECT_EQ(probes_[0]->getReferenceCount(), 8u);
}
