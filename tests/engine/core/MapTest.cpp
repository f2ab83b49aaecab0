/*
 * Checks that a map of reference-counted values holds one reference for each entry and gives it
 * back when the entry goes. Probes write their name into a log when they are destroyed, so the
 * tests can watch both the counts and the moment of destruction. The fixture keeps one reference
 * to each of its two probes, so an expected count is one plus the number of entries holding the
 * probe.
 */
#include "core/Map.h"

#include "support/RefProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using e2d::test::RefProbe;
using ProbeMap = e2d::Map<std::string, RefProbe*>;

namespace {

class MapTest : public ::testing::Test
{
protected:
    MapTest() : a_(new RefProbe(log_, "a")), b_(new RefProbe(log_, "b")) {}

    ~MapTest() override
    {
        a_->release();
        b_->release();
    }

    RefProbe::Log log_;
    RefProbe* a_;
    RefProbe* b_;
};

} // namespace

TEST_F(MapTest, InsertRetainsAndEraseReleases)
{
    ProbeMap map;
    map.insert("a", a_);
    map.insert("b", b_);
    // A null value is not stored, so the size below stays 2.
    map.insert("null", nullptr);
    EXPECT_EQ(map.size(), 2);
    EXPECT_EQ(a_->getReferenceCount(), 2u);
    EXPECT_EQ(map.at("a"), a_);
    EXPECT_EQ(map.at("missing"), nullptr);

    EXPECT_EQ(map.erase("a"), 1u);
    EXPECT_EQ(map.erase("a"), 0u);
    EXPECT_EQ(a_->getReferenceCount(), 1u);

    map.erase(map.find("b"));
    EXPECT_EQ(b_->getReferenceCount(), 1u);
    EXPECT_TRUE(map.empty());
}

TEST_F(MapTest, InsertOverAnExistingKeyReleasesTheOldValue)
{
    auto* old = new RefProbe(log_, "old");
    ProbeMap map;
    map.insert("k", old);
    // Leaves the map with the only reference, so replacing the value must destroy it.
    old->release();

    map.insert("k", a_);
    EXPECT_EQ(log_, RefProbe::Log{"old"});
    EXPECT_EQ(map.at("k"), a_);
    EXPECT_EQ(map.size(), 1);

    // Inserting the value a key already holds must not destroy it on the way.
    auto* only = new RefProbe(log_, "only");
    map.insert("o", only);
    only->release();
    // The count is 1 here. Releasing before retaining would take it to 0 and destroy the object
    // about to be stored.
    map.insert("o", only);
    EXPECT_EQ(log_, RefProbe::Log{"old"});
    EXPECT_EQ(only->getReferenceCount(), 1u);
}

TEST_F(MapTest, EraseByKeysAndClearReleaseEveryValue)
{
    ProbeMap map;
    map.insert("a1", a_);
    map.insert("a2", a_);
    map.insert("b", b_);
    EXPECT_EQ(a_->getReferenceCount(), 3u);

    std::vector<std::string> keys = map.keys(a_);
    EXPECT_EQ(keys.size(), 2u);
    // Both keys hold the same probe, so its count drops by two, from 3 to 1.
    map.erase(keys);
    EXPECT_EQ(a_->getReferenceCount(), 1u);

    map.clear();
    EXPECT_EQ(b_->getReferenceCount(), 1u);
    EXPECT_TRUE(log_.empty());
}

TEST_F(MapTest, CopiesRetainMovesTransferAndDestructionReleases)
{
    {
        ProbeMap original;
        original.insert("a", a_);
        ProbeMap copy(original);
        EXPECT_EQ(a_->getReferenceCount(), 3u);

        // A move hands over the references without counting, and the source must be left empty.
        ProbeMap moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        EXPECT_EQ(a_->getReferenceCount(), 3u);

        ProbeMap target;
        target.insert("b", b_);
        target = original;
        EXPECT_EQ(b_->getReferenceCount(), 1u);
        // One reference each from the fixture, original, moved and target.
        EXPECT_EQ(a_->getReferenceCount(), 4u);

        // The target gives up its own reference and takes over the one from moved, so 4 becomes 3.
        target = std::move(moved);
        EXPECT_TRUE(moved.empty());
        EXPECT_EQ(a_->getReferenceCount(), 3u);
    }
    EXPECT_EQ(a_->getReferenceCount(), 1u);
}
