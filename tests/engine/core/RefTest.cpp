/*
 * Checks the life of reference-counted objects: when they are destroyed, how handles and the
 * autorelease pool hold them, what a copy inherits and whether counting works across threads. An
 * object starts with a count of 1 that belongs to its creator, and each test balances that
 * reference itself. Most tests read the count directly and use a probe's log to see the moment of
 * destruction.
 */
#include "core/Ref.h"

#include "core/AutoreleasePool.h"
#include "core/RetainedHandle.h"
#include "support/RefProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>

using e2d::test::RefProbe;

namespace {

// A Ref whose copy is public, to see what a copy starts with.
class CopyableRef : public e2d::Ref
{
public:
    CopyableRef() = default;
    CopyableRef(const CopyableRef&) = default;
};

e2d::AutoreleasePool* currentPool()
{
    return e2d::PoolManager::getInstance()->getCurrentPool();
}

} // namespace

// Release destroys objects through the base class, which needs a virtual destructor. Copying a
// plain Ref from outside is refused, while a derived class may still allow it.
static_assert(std::has_virtual_destructor_v<e2d::Ref>);
static_assert(!std::is_copy_constructible_v<e2d::Ref>);

TEST(Ref, DestroyedExactlyWhenTheCountReachesZero)
{
    RefProbe::Log log;
    auto* probe = new RefProbe(log, "p");
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->retain();
    probe->retain();
    probe->release();
    probe->release();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    probe->release();
    EXPECT_EQ(log, RefProbe::Log{"p"});
}

// A callback's handle keeps its object after the owner lets go, until the last copy goes.
TEST(Ref, ARetainedHandleKeepsTheObjectUntilItsLastCopyGoes)
{
    RefProbe::Log log;
    auto* probe = new RefProbe(log, "p");
    std::function<void()> callback;
    {
        const std::shared_ptr<RefProbe> handle = e2d::retainedHandle(probe);
        callback = [handle] {};
        // The handle and its copy in the callback share one retain, so the count is 2 and not 3.
        EXPECT_EQ(probe->getReferenceCount(), 2u);
    }
    probe->release();
    EXPECT_TRUE(log.empty()) << "the callback still holds it";
    // Emptying the callback destroys the last copy of the handle, which releases the object.
    callback = nullptr;
    EXPECT_EQ(log, RefProbe::Log{"p"});
    EXPECT_EQ(e2d::retainedHandle<RefProbe>(nullptr), nullptr);
}

TEST(Ref, AutoreleasedObjectDiesAtPoolClearUnlessRetained)
{
    RefProbe::Log log;
    auto* kept = new RefProbe(log, "kept");
    auto* dropped = new RefProbe(log, "dropped");
    EXPECT_EQ(kept->autorelease(), kept);
    dropped->autorelease();
    // Raises the count to 2, so the clear leaves 1. The other probe goes from 1 to 0.
    kept->retain();
    EXPECT_TRUE(log.empty());

    currentPool()->clear();
    EXPECT_EQ(log, RefProbe::Log{"dropped"});
    EXPECT_EQ(kept->getReferenceCount(), 1u);

    kept->release();
    EXPECT_EQ(log, (RefProbe::Log{"dropped", "kept"}));
}

TEST(Ref, AutoreleasingTwiceReleasesTwiceAtTheClear)
{
    RefProbe::Log log;
    auto* probe = new RefProbe(log, "p");
    // Two pending releases need two references: the clear takes the count from 2 to 0.
    probe->retain();
    probe->autorelease();
    probe->autorelease();
    currentPool()->clear();
    EXPECT_EQ(log, RefProbe::Log{"p"});
}

TEST(Ref, ObjectIdsAreTakenInConstructionOrder)
{
    CopyableRef first;
    CopyableRef second;
    EXPECT_GT(first.getObjectId(), 0u);
    EXPECT_EQ(second.getObjectId(), first.getObjectId() + 1);
}

TEST(Ref, CopyStartsWithItsOwnCountAndId)
{
    CopyableRef original;
    // Raised to 2 so that a copied count would show up as 2 in the copy.
    original.retain();
    CopyableRef copy(original);
    EXPECT_EQ(copy.getReferenceCount(), 1u);
    EXPECT_NE(copy.getObjectId(), original.getObjectId());
    // Returns the extra reference before the local object goes out of scope.
    original.release();
}

// The HTTP worker retains and releases requests while the main thread does.
TEST(Ref, CountsSurviveRetainsAndReleasesFromTwoThreads)
{
    RefProbe::Log log;
    auto* probe = new RefProbe(log, "p");
    constexpr int kRounds = 200000;
    auto churn = [probe]
    {
        // Each round leaves the count as it was. A lost update would leave it off 1 at the end or
        // destroy the probe early.
        for (int i = 0; i < kRounds; ++i)
        {
            probe->retain();
            probe->release();
        }
    };
    std::thread worker(churn);
    churn();
    worker.join();
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_TRUE(log.empty());
    probe->release();
    EXPECT_EQ(log, RefProbe::Log{"p"});
}

#ifndef NDEBUG
namespace {

// Keeps its memory when destroyed, so an over-release can be shown without touching freed heap.
class StaticRef : public e2d::Ref
{
public:
    // Release still runs the destructor, but the static storage below stays valid for the second
    // call.
    static void operator delete(void*) {}
};

} // namespace

TEST(RefDeathTest, ReleasingBelowZeroIsCaughtInDebugBuilds)
{
    // The statement runs in a child process, so its abort does not end the test run. The first
    // release takes the count to 0, and the second must trip the check.
    EXPECT_DEATH(
        {
            alignas(StaticRef) static unsigned char storage[sizeof(StaticRef)];
            e2d::Ref* ref = new (storage) StaticRef();
            ref->release();
            ref->release();
        },
        "reference count is already 0");
}
#endif
