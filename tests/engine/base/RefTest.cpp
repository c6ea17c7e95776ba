/*
 * Checks who keeps a reference-counted object alive. New objects belong to the autorelease pool
 * until it drains; a RefPtr or RefVector that takes one before then keeps it afterwards. The test
 * types count their living instances in a static, which shows a leak or an early delete directly.
 * Tests drain the pool by hand to reach the point where only the owners are left.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

namespace pe {
namespace {

struct Counted : Ref {
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    bool init() { return true; }
};

TEST(RefTest, AutoreleasedObjectLivesUntilThePoolDrains) {
    // The counter is shared by all tests in the process, so each starts it from zero.
    Counted::alive = 0;
    Counted* object = createAutoreleased<Counted>();
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(AutoreleasePool::current().contains(object));
    EXPECT_EQ(Counted::alive, 1);
    AutoreleasePool::current().drain();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefTest, OwnersKeepAnAutoreleasedObjectPastTheDrain) {
    Counted::alive = 0;
    RefPtr<Counted> owner = createAutoreleased<Counted>();
    RefVector<Counted> array;
    array.pushBack(owner.get());
    array.pushBack(owner.get());
    AutoreleasePool::current().drain();
    // One for `owner` and one for each of the two array entries: the same object added twice is
    // counted twice.
    EXPECT_EQ(owner->getReferenceCount(), 3u);
    array.clear();
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    owner = nullptr;
    EXPECT_EQ(Counted::alive, 0);
}

TEST(RefTest, ReplacingAnArrayElementMovesTheReference) {
    Counted::alive = 0;
    RefVector<Counted> array;
    array.pushBack(createAutoreleased<Counted>());
    // Nothing takes this one, so the drain deletes it and the pointer is invalid until it is
    // assigned again.
    Counted* second = createAutoreleased<Counted>();
    AutoreleasePool::current().drain();  // only the array and nothing else holds the first
    EXPECT_EQ(Counted::alive, 1);
    second = createAutoreleased<Counted>();
    array.replace(0, second);
    AutoreleasePool::current().drain();
    // Replacing released the first object and retained the second; a missed release would leave
    // two alive.
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(array[0], second);
    array.clear();
    EXPECT_EQ(Counted::alive, 0);
}

/// Adds `adopted` to `array` when it dies, as a node's destructor may touch a list it is in.
struct AddsOnDeath : Ref {
    static inline int alive = 0;
    AddsOnDeath() { ++alive; }
    ~AddsOnDeath() override {
        --alive;
        // Runs while the array is releasing this object, so the array is changed in the middle of
        // its own clear().
        if (array) array->pushBack(adopted);
    }
    bool init() { return true; }
    RefVector<AddsOnDeath>* array = nullptr;
    AddsOnDeath* adopted = nullptr;
};

TEST(RefTest, ClearingAnArrayKeepsWhatAReleaseAddsToItAndRefillsAfterwards) {
    AddsOnDeath::alive = 0;
    RefPtr<AddsOnDeath> adopted = createAutoreleased<AddsOnDeath>();
    RefVector<AddsOnDeath> array;
    AddsOnDeath* dying = createAutoreleased<AddsOnDeath>();
    array.pushBack(dying);
    AutoreleasePool::current().drain();  // only the array holds `dying`
    // Plain pointers: the array and `adopted` must both outlive `dying`.
    dying->array = &array;
    dying->adopted = adopted.get();
    array.clear();  // releasing `dying` adds `adopted` to the array being cleared
    EXPECT_EQ(AddsOnDeath::alive, 1);
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0], adopted.get());
    EXPECT_EQ(adopted->getReferenceCount(), 2u);
    for (int round = 0; round < 3; ++round) {  // emptied and refilled, as a selection is
        array.clear();
        EXPECT_TRUE(array.empty());
        // Back to `owner` alone in each round, so no reference is left behind by the refills.
        EXPECT_EQ(adopted->getReferenceCount(), 1u);
        array.pushBack(adopted.get());
    }
    array.clear();
    // `adopted` has no array of its own set, so its death adds nothing.
    adopted = nullptr;
    EXPECT_EQ(AddsOnDeath::alive, 0);
}

}  // namespace
}  // namespace pe
