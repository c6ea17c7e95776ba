/*
 * Checks how a reward code reported by the host reaches the handler registered for it. Tests use
 * two routes: reportFromHost, whose delivery waits for the next frame on the game thread, and
 * dispatch, which runs the handler at once and returns whether there was one. The fixture's
 * handlers append to a shared vector, and a handler counts only while its Registration lives, so
 * the tests hold, move or drop that object to open and close a dialog. The Director is a
 * singleton, so it is reset before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "game/services/HostBridge.h"
#include "game/services/RewardDispatch.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

class RewardDispatchTest : public testing::Test {
protected:
    void SetUp() override { pe::Director::getInstance().reset(); }
    void TearDown() override { pe::Director::getInstance().reset(); }

    /// A handler that notes the code it was registered for.
    RewardDispatch::Registration open(int code) {
        // The lambda keeps a pointer to the fixture, so the registration must go first; the tests
        // hold it in a local that ends with the test body. Discarding the result would unregister
        // the handler straight away.
        return RewardDispatch::registerHandler(code, [this, code] {
            delivered.push_back(code);
            deliveredOn = std::this_thread::get_id();
        });
    }
    /// The host reports `code` from a thread of its own.
    static void reportFromAnotherThread(int code) {
        // Joining before returning means the report is already made when the test steps its next
        // frame, so the outcome doesn't depend on thread timing.
        std::thread host([code] { RewardDispatch::reportFromHost(code); });
        host.join();
    }
    static void frame() { pe::Director::getInstance().mainLoop(kFrame); }

    std::vector<int> delivered;
    // Stays empty until a handler runs, so comparing it with the test's thread id also fails if
    // nothing was delivered.
    std::optional<std::thread::id> deliveredOn;
};

TEST_F(RewardDispatchTest, AReportFromTheHostThreadReachesTheHandlerOnTheGameThreadAtTheNextFrame) {
    const auto shop = open(kRewardCoinShopVideo);
    reportFromAnotherThread(kRewardCoinShopVideo);
    EXPECT_TRUE(delivered.empty()) << "nothing runs before the next frame";
    frame();
    EXPECT_EQ(delivered, std::vector<int>{kRewardCoinShopVideo});
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
    frame();
    EXPECT_EQ(delivered.size(), 1u) << "a report is delivered once";
}

// The two flags choose which handlers exist, `code` is what the host reports and `delivered` is
// the exact list expected afterwards, empty for a dropped report.
struct RouteCase {
    const char* name;
    bool coinShopOpen;
    bool outOfMovesOpen;
    int code;
    std::vector<int> delivered;
    friend void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.name; }
};

class RewardRouteTest : public RewardDispatchTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(RewardRouteTest, GoesToTheDialogOfItsCodeOrIsDropped) {
    const RouteCase& c = GetParam();
    // Declared outside the ifs so that the handlers are still registered when the frame runs.
    RewardDispatch::Registration shop, outOfMoves;
    if (c.coinShopOpen) shop = open(kRewardCoinShopVideo);
    if (c.outOfMovesOpen) outOfMoves = open(kRewardContinueVideo);
    reportFromAnotherThread(c.code);
    frame();
    EXPECT_EQ(delivered, c.delivered);
}

// The codes are written as numbers, so a changed constant shows up as a failure. 8003, 0 and -8001
// have both handlers open, which proves they aren't routed to a neighbouring or sign-stripped
// code.
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardRouteTest,
    testing::Values(RouteCase{"ShopVideoWithTheShopOpen", true, false, 8001, {8001}},
                    RouteCase{"ShopVideoWithBothOpen", true, true, 8001, {8001}},
                    RouteCase{"ContinueWithBothOpen", true, true, 8002, {8002}},
                    RouteCase{"ContinueWithTheDialogOpen", false, true, 8002, {8002}},
                    RouteCase{"ShopVideoWithTheShopClosed", false, true, 8001, {}},
                    RouteCase{"ContinueWithTheDialogClosed", true, false, 8002, {}},
                    RouteCase{"NothingOpen", false, false, 8001, {}},
                    RouteCase{"UnknownCode", true, true, 8003, {}},
                    RouteCase{"ZeroCode", true, true, 0, {}},
                    RouteCase{"NegativeCode", true, true, -8001, {}}));

TEST_F(RewardDispatchTest, ARewardArrivingAfterItsDialogClosedIsDropped) {
    auto shop = open(kRewardCoinShopVideo);
    reportFromAnotherThread(kRewardCoinShopVideo);
    shop.reset();  // closed before the next frame
    EXPECT_FALSE(RewardDispatch::hasHandler(kRewardCoinShopVideo));
    // The report was made while the handler existed, so an empty result shows that the handler is
    // looked up at delivery.
    frame();
    EXPECT_TRUE(delivered.empty());
}

TEST_F(RewardDispatchTest, ADestroyedRegistrationUnregisters) {
    { const auto shop = open(kRewardCoinShopVideo); }
    EXPECT_FALSE(RewardDispatch::dispatch(kRewardCoinShopVideo));
    EXPECT_TRUE(delivered.empty());
}

TEST_F(RewardDispatchTest, TheNewestRegistrationOfACodeWinsUntilItGoes) {
    int older = 0, newer = 0;
    const auto first = RewardDispatch::registerHandler(kRewardContinueVideo, [&] { ++older; });
    {
        // This registration ends with the block, and that must uncover the older one: the dispatch
        // inside raises `newer` to 1, the one after the block raises `older` to 1.
        const auto second = RewardDispatch::registerHandler(kRewardContinueVideo, [&] { ++newer; });
        EXPECT_TRUE(RewardDispatch::dispatch(kRewardContinueVideo));
    }
    EXPECT_TRUE(RewardDispatch::dispatch(kRewardContinueVideo));
    EXPECT_EQ(newer, 1);
    EXPECT_EQ(older, 1);
}

TEST_F(RewardDispatchTest, AMovedRegistrationStaysRegisteredAndTheEmptyOneUnregistersNothing) {
    auto shop = open(kRewardCoinShopVideo);
    RewardDispatch::Registration kept = std::move(shop);
    EXPECT_FALSE(shop);
    EXPECT_TRUE(kept);
    // Resetting the moved-from object must leave the handler now held by `kept` in place, which
    // the dispatch below confirms.
    shop.reset();
    EXPECT_TRUE(RewardDispatch::dispatch(kRewardCoinShopVideo));
    kept = RewardDispatch::Registration();
    EXPECT_FALSE(RewardDispatch::hasHandler(kRewardCoinShopVideo)) << "assigning over it unregisters";
}

TEST_F(RewardDispatchTest, AHandlerMayCloseItsOwnDialog) {
    RewardDispatch::Registration shop;
    int calls = 0;
    // The handler drops its own registration while dispatch is still inside the call. The first
    // dispatch still reports true, and the second finds no handler.
    shop = RewardDispatch::registerHandler(kRewardCoinShopVideo, [&] {
        ++calls;
        shop.reset();
    });
    EXPECT_TRUE(RewardDispatch::dispatch(kRewardCoinShopVideo));
    EXPECT_FALSE(RewardDispatch::dispatch(kRewardCoinShopVideo));
    EXPECT_EQ(calls, 1);
}

TEST_F(RewardDispatchTest, OnlyTheTwoRewardCodesCanBeRegistered) {
    // Created before the registrations so that it sees the message logged for the refused code.
    pe::LogCapture log;
    const auto unknown = RewardDispatch::registerHandler(8003, [] {});
    const auto empty = RewardDispatch::registerHandler(kRewardCoinShopVideo, nullptr);
    EXPECT_FALSE(unknown);
    EXPECT_FALSE(empty);
    EXPECT_FALSE(RewardDispatch::hasHandler(8003));
    EXPECT_FALSE(RewardDispatch::hasHandler(kRewardCoinShopVideo));
    EXPECT_TRUE(log.contains("8003"));
}

TEST_F(RewardDispatchTest, ARewardWhileTheGameIsInTheBackgroundArrivesWhenItComesBack) {
    const auto outOfMoves = open(kRewardContinueVideo);
    pe::Director& director = pe::Director::getInstance();
    director.stopAnimation();
    reportFromAnotherThread(kRewardContinueVideo);
    // This frame runs while the director is stopped: the report must be neither delivered nor
    // lost.
    frame();
    EXPECT_TRUE(delivered.empty());
    director.startAnimation();
    frame();
    EXPECT_EQ(delivered, std::vector<int>{kRewardContinueVideo});
}

TEST_F(RewardDispatchTest, ReportsFromManyThreadsAreEachDeliveredOnce) {
    const auto shop = open(kRewardCoinShopVideo);
    const auto outOfMoves = open(kRewardContinueVideo);
    std::vector<std::thread> hosts;
    for (int i = 0; i < 8; ++i)
        hosts.emplace_back([i] { RewardDispatch::reportFromHost(i % 2 ? kRewardContinueVideo : kRewardCoinShopVideo); });
    // With i from 0 to 7, four threads report each code. They are joined first so that one frame
    // covers the eight reports; arrival order is open, so only counts are compared.
    for (std::thread& host : hosts) host.join();
    frame();
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), kRewardCoinShopVideo), 4);
    EXPECT_EQ(std::count(delivered.begin(), delivered.end(), kRewardContinueVideo), 4);
}

}  // namespace
