/*
 * Exercises a callable holder through its public face: calling with arguments, emptiness, moving
 * and destruction. The ownership test leans on a counter that each capture raises when built and
 * lowers when destroyed, so its value after a step shows whether a move, a reassignment or a reset
 * left a capture behind or destroyed one twice.
 */
#include "platform/InplaceFunction.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using ferro::platform::InplaceFunction;

// Counts live copies of a capture, so a test sees every construction matched by one destruction.
struct Tracked {
    explicit Tracked(int* pLive) : live(pLive) { ++*live; }
    // The source keeps its pointer, because its own destructor still has to lower the same
    // counter.
    Tracked(Tracked&& pOther) noexcept : live(pOther.live) { ++*live; }
    Tracked(const Tracked&) = delete;
    ~Tracked() { --*live; }
    int* live;
};

TEST(InplaceFunction, CallsWithArgumentsAndReturnsTheResult) {
    std::string prefix = "box ";
    InplaceFunction<std::string(int, const std::string&), 48> f = [prefix](int pCount,
                                                                           const std::string& pName) {
        return prefix + std::to_string(pCount) + " " + pName;
    };
    ASSERT_TRUE(f);
    EXPECT_EQ(f(3, "Sand"), "box 3 Sand");
    // State in the callable persists between calls.
    InplaceFunction<int(), 16> counter = [n = 0]() mutable { return ++n; };
    counter();
    EXPECT_EQ(counter(), 2);
}

TEST(InplaceFunction, EmptyStatesReadAsFalse) {
    InplaceFunction<void(), 16> none;
    InplaceFunction<void(), 16> null = nullptr;
    EXPECT_FALSE(none);
    EXPECT_FALSE(null);
    InplaceFunction<void(), 16> f = [] {};
    f = nullptr;
    EXPECT_FALSE(f);
}

TEST(InplaceFunction, CapturesLiveExactlyAsLongAsTheirHolder) {
    int live = 0;
    {
        // The temporary lambda and the stored one are both counted for a moment; the temporary's
        // destruction brings the count back to 1.
        InplaceFunction<int(), 32> a = [t = Tracked(&live)] { return *t.live; };
        EXPECT_EQ(live, 1);
        InplaceFunction<int(), 32> b = std::move(a);  // moved, the source is left empty
        EXPECT_FALSE(a);
        EXPECT_EQ(live, 1);
        EXPECT_EQ(b(), 1);

        InplaceFunction<int(), 32> c = [t = Tracked(&live)] { return 0; };
        EXPECT_EQ(live, 2);
        c = std::move(b);  // c's own capture goes, b's moves in
        EXPECT_EQ(live, 1);
        // The callable c started with returned 0, so a 1 proves that b's replaced it.
        EXPECT_EQ(c(), 1);

        auto& self = c;
        c = std::move(self);  // moving onto itself keeps it
        EXPECT_TRUE(c);
        EXPECT_EQ(live, 1);

        c = nullptr;
        EXPECT_EQ(live, 0);
        c = [t = Tracked(&live)] { return 5; };
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0);
}

TEST(InplaceFunction, HoldsAStdFunctionAndAMoveOnlyCapture) {
    std::function<int()> inner = [] { return 4; };
    auto owned = std::make_unique<int>(6);
    // The unique_ptr makes this lambda move-only, which std::function would refuse. The sum is 4 +
    // 6.
    InplaceFunction<int(), 64> f = [inner, owned = std::move(owned)] { return inner() + *owned; };
    InplaceFunction<int(), 64> g = std::move(f);
    EXPECT_EQ(g(), 10);
}

}  // namespace
