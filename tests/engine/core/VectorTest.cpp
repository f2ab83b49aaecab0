/*
 * Checks what Vector does to the order of its elements and to their reference counts. The fixture
 * keeps one reference to each of three probes, so a count of 1 means that no vector holds the
 * probe, and each vector entry adds one. A probe that is destroyed writes its name to the shared
 * log, which is how the tests see when and in which order objects go. Single operations are
 * covered by a table; destruction, copy and move, and clearing have their own tests.
 */
#include "core/Vector.h"

#include "support/RefProbe.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using e2d::test::RefProbe;
using ProbeVector = e2d::Vector<RefProbe*>;

namespace {

// Three probes a, b, c, each with one reference held by the fixture.
class VectorTest : public ::testing::Test
{
protected:
    VectorTest() : a_(new RefProbe(log_, "a")), b_(new RefProbe(log_, "b")), c_(new RefProbe(log_, "c")) {}

    // Runs before the members are destroyed, so the log still exists when the probes write their
    // names to it.
    ~VectorTest() override
    {
        for (RefProbe* probe : {a_, b_, c_})
            probe->release();
    }

    // Lists the elements by name in vector order, with an object held twice appearing twice.
    static std::vector<std::string> names(const ProbeVector& vector)
    {
        std::vector<std::string> result;
        for (const RefProbe* probe : vector)
            result.push_back(probe->getName());
        return result;
    }

    std::vector<uint32_t> counts() const
    {
        return {a_->getReferenceCount(), b_->getReferenceCount(), c_->getReferenceCount()};
    }

    // Declared ahead of the probes because members are initialised in this order and the probes
    // receive the log in the constructor.
    RefProbe::Log log_;
    RefProbe* a_;
    RefProbe* b_;
    RefProbe* c_;
};

} // namespace

TEST_F(VectorTest, EveryInsertionRetainsAndEveryRemovalReleases)
{
    struct Case
    {
        const char* name;
        // The probes come in as arguments, so the lambdas need no captures.
        std::function<void(ProbeVector&, RefProbe* a, RefProbe* b, RefProbe* c)> change;
        std::vector<std::string> contents;
        std::vector<uint32_t> counts; // of a, b, c
    };
    // Each case starts from a, b, c with counts 2, 2, 2: one reference from the fixture and one
    // from the vector. Inserting c at index 1 gives a, c, b, c and raises c to 3. An ignored call
    // must leave contents and counts alone. Appending the vector to itself must add just the three
    // elements it had at the start, although it grows while being its own source.
    const Case kCases[] = {
        {"pushBack",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe*) { v.pushBack(a); },
         {"a", "b", "c", "a"},
         {3, 2, 2}},
        {"pushBack a null is ignored",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.pushBack(nullptr); },
         {"a", "b", "c"},
         {2, 2, 2}},
        {"pushBack of itself",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.pushBack(v); },
         {"a", "b", "c", "a", "b", "c"},
         {3, 3, 3}},
        {"insert",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe* c) { v.insert(1, c); },
         {"a", "c", "b", "c"},
         {2, 2, 3}},
        {"insert at the end",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe*) { v.insert(3, a); },
         {"a", "b", "c", "a"},
         {3, 2, 2}},
        {"insert past the end is ignored",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe*) { v.insert(4, a); },
         {"a", "b", "c"},
         {2, 2, 2}},
        {"popBack", [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.popBack(); }, {"a", "b"}, {2, 2, 1}},
        {"erase by index", [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.erase(1); }, {"a", "c"}, {2, 1, 2}},
        {"erase by index out of range",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.erase(3); },
         {"a", "b", "c"},
         {2, 2, 2}},
        {"erase by iterator",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.erase(v.begin()); },
         {"b", "c"},
         {1, 2, 2}},
        {"erase a range",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.erase(v.begin(), v.begin() + 2); },
         {"c"},
         {1, 1, 2}},
        {"eraseObject removes the first",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe*)
         {
             // The vector is now a, b, c, a with a at 3. Erasing takes the entry at index 0, so
             // the later a stays and the count returns to 2.
             v.pushBack(a);
             v.eraseObject(a);
         },
         {"b", "c", "a"},
         {2, 2, 2}},
        {"eraseObject removes all",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe*)
         {
             v.pushBack(a);
             // The flag removes both entries, leaving a with the fixture's reference alone.
             v.eraseObject(a, true);
         },
         {"b", "c"},
         {1, 2, 2}},
        {"replace",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe* c) { v.replace(0, c); },
         {"c", "b", "c"},
         {1, 2, 3}},
        {"replace with the same object",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe*) { v.replace(0, a); },
         {"a", "b", "c"},
         {2, 2, 2}},
        {"swap objects",
         [](ProbeVector& v, RefProbe* a, RefProbe*, RefProbe* c) { v.swap(a, c); },
         {"c", "b", "a"},
         {2, 2, 2}},
        {"swap indices",
         [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.swap(0, 1); },
         {"b", "a", "c"},
         {2, 2, 2}},
        {"clear", [](ProbeVector& v, RefProbe*, RefProbe*, RefProbe*) { v.clear(); }, {}, {1, 1, 1}},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        {
            // The vector lives in this inner scope so that its destructor has run before the
            // counts are checked again. An operation that retained or released once too often
            // would then leave a count other than 1.
            ProbeVector vector{a_, b_, c_};
            c.change(vector, a_, b_, c_);
            EXPECT_EQ(names(vector), c.contents);
            EXPECT_EQ(counts(), c.counts);
        }
        EXPECT_EQ(counts(), (std::vector<uint32_t>{1, 1, 1}));
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(VectorTest, RemovingTheLastReferenceDestroysTheObject)
{
    // The vector raises the count to 2 and the release below brings it back to 1, so the vector is
    // the sole owner.
    auto* only = new RefProbe(log_, "only");
    ProbeVector vector{a_, only};
    only->release();

    // Replacing an element with itself must not destroy it on the way.
    vector.replace(1, only);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(only->getReferenceCount(), 1u);

    // This drops the last reference, so the pointer must not be used afterwards; the log is what
    // proves the destruction.
    vector.eraseObject(only);
    EXPECT_EQ(log_, RefProbe::Log{"only"});
}

TEST_F(VectorTest, CopiesRetainAndMovesTransfer)
{
    ProbeVector original{a_, b_};
    ProbeVector copy(original);
    // For a and b: the fixture, original and copy make 3. The move below hands over the copy's
    // references, so the counts stay.
    EXPECT_EQ(counts(), (std::vector<uint32_t>{3, 3, 1}));

    ProbeVector moved(std::move(copy));
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(counts(), (std::vector<uint32_t>{3, 3, 1}));

    // Assigning over a vector releases what it held.
    ProbeVector target{c_};
    // Target gives up c, which falls to 1, and retains a and b, which rise to 4.
    target = original;
    EXPECT_EQ(names(target), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(counts(), (std::vector<uint32_t>{4, 4, 1}));

    // Target lets go of a and b and ends up holding c, so c counts the fixture and target.
    target = ProbeVector{c_};
    EXPECT_EQ(counts(), (std::vector<uint32_t>{3, 3, 2}));

    // The references in moved pass to target without a retain, so a and b stay at 3, and the c
    // that target held is released.
    target = std::move(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(counts(), (std::vector<uint32_t>{3, 3, 1}));
}

TEST_F(VectorTest, ClearReleasesFromTheFirstToTheLast)
{
    ProbeVector vector;
    for (const char* name : {"x", "y", "z"})
    {
        auto* probe = new RefProbe(log_, name);
        vector.pushBack(probe);
        // Leaves the vector as the only owner, so clearing it destroys the probes one by one and
        // the log records the order.
        probe->release();
    }
    vector.clear();
    EXPECT_EQ(log_, (RefProbe::Log{"x", "y", "z"}));
}

static_assert(std::is_nothrow_move_constructible_v<ProbeVector>);
