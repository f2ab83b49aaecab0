/*
 * Checks when autoreleased objects are released and which pool they belong to. The manager keeps a
 * stack of pools: constructing a pool makes it current, autorelease() adds to the current one, and
 * destroying a pool empties it and brings back the one below. The probes write their name to a log
 * when they die, so the log gives the order of releases. The tests share one manager, so they
 * compare against counts taken beforehand where other pools could matter.
 */
#include "core/AutoreleasePool.h"

#include "core/Ref.h"
#include "support/RefProbe.h"

#include <gtest/gtest.h>

using e2d::AutoreleasePool;
using e2d::PoolManager;
using e2d::test::RefProbe;

namespace {

// When it dies, autoreleases a new probe named after it, as a destructor that makes a
// temporary would.
class SpawningProbe : public RefProbe
{
public:
    SpawningProbe(Log& log, std::string name) : RefProbe(log, std::move(name)), spawnLog_(log) {}
    // The body runs before the base part is destroyed, so getName() still works here. The new
    // probe joins whichever pool is current at that moment.
    ~SpawningProbe() override { (new RefProbe(spawnLog_, getName() + ".spawned"))->autorelease(); }

private:
    Log& spawnLog_;
};

} // namespace

TEST(AutoreleasePool, ClearReleasesInTheOrderObjectsWereAdded)
{
    RefProbe::Log log;
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    for (const char* name : {"a", "b", "c"})
        (new RefProbe(log, name))->autorelease();
    pool->clear();
    EXPECT_EQ(log, (RefProbe::Log{"a", "b", "c"}));
    EXPECT_EQ(pool->getObjectCount(), 0u);
}

TEST(AutoreleasePool, ObjectAutoreleasedDuringAClearWaitsForTheNextClear)
{
    RefProbe::Log log;
    AutoreleasePool* pool = PoolManager::getInstance()->getCurrentPool();
    (new SpawningProbe(log, "parent"))->autorelease();

    // The clear works on the objects present when it starts. The probe spawned during it stays in
    // the pool, hence the count of 1, so a destructor that autoreleases cannot keep a clear going
    // forever.
    pool->clear();
    EXPECT_EQ(log, RefProbe::Log{"parent"});
    EXPECT_EQ(pool->getObjectCount(), 1u);

    pool->clear();
    EXPECT_EQ(log, (RefProbe::Log{"parent", "parent.spawned"}));
}

TEST(AutoreleasePool, PushedPoolIsCurrentUntilDestroyed)
{
    RefProbe::Log log;
    AutoreleasePool* outer = PoolManager::getInstance()->getCurrentPool();
    const size_t poolsBefore = PoolManager::getInstance()->getPoolCount();
    {
        AutoreleasePool inner("inner");
        EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), &inner);
        EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), poolsBefore + 1);
        auto* probe = new RefProbe(log, "p");
        probe->autorelease();
        EXPECT_TRUE(inner.contains(probe));
        EXPECT_FALSE(outer->contains(probe));
    }
    // Leaving the scope destroyed the inner pool, which held the only reference to p.
    EXPECT_EQ(log, RefProbe::Log{"p"});
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool(), outer);
    EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), poolsBefore);
}

// A pool that is going away has no next clear, so it drains what its own clear autoreleases.
TEST(AutoreleasePool, DestroyedPoolReleasesWhatItsClearAutoreleased)
{
    RefProbe::Log log;
    // Compared again at the end to show that the spawned probe went to the dying pool and not to
    // the one below it.
    const size_t outerCount = PoolManager::getInstance()->getCurrentPool()->getObjectCount();
    {
        AutoreleasePool inner("inner");
        (new SpawningProbe(log, "parent"))->autorelease();
    }
    EXPECT_EQ(log, (RefProbe::Log{"parent", "parent.spawned"}));
    EXPECT_EQ(PoolManager::getInstance()->getCurrentPool()->getObjectCount(), outerCount);
}

TEST(PoolManager, DestroyReleasesPendingObjectsAndTheNextUseStartsTheFirstPool)
{
    RefProbe::Log log;
    (new RefProbe(log, "pending"))->autorelease();
    // Not deleted here: destroying the manager deletes the pools still on its stack, so such a
    // pool must be made with new.
    new AutoreleasePool("owned by the manager");
    (new RefProbe(log, "pending in top pool"))->autorelease();

    PoolManager::destroyInstance();
    // The top pool goes first.
    EXPECT_EQ(log, (RefProbe::Log{"pending in top pool", "pending"}));

    // Asking for the instance again builds a new manager, which starts with its one named pool.
    // Pool pointers taken before the destroy are dead.
    PoolManager* manager = PoolManager::getInstance();
    ASSERT_EQ(manager->getPoolCount(), 1u);
    EXPECT_EQ(manager->getCurrentPool()->getName(), "e2d autorelease pool");
}

TEST(PoolManager, FindsObjectsInAnyPool)
{
    RefProbe::Log log;
    auto* probe = new RefProbe(log, "p");
    EXPECT_FALSE(PoolManager::getInstance()->isObjectInPools(probe));
    probe->autorelease();
    {
        AutoreleasePool inner("inner");
        // The probe sits in the outer pool while the inner one is current, so the search has to
        // cover the whole stack.
        EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(probe));
    }
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(log, RefProbe::Log{"p"});
}
