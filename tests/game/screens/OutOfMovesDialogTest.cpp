// The out-of-moves dialog: paying for more moves only with enough coins, the video button, the
// marks each way out leaves, and the continue reward reaching the dialog only while it is open.
#include <gtest/gtest.h>

#include <ostream>

#include "ScreenTestSupport.h"
#include "game/screens/CoinShopDialog.h"
#include "game/screens/OutOfMovesDialog.h"
#include "game/services/RewardDispatch.h"

namespace {

// Opens the dialog on a running scene, then taps a button, presses the back key or reports a
// reward as the host would, and checks the gold, the number of closes and the choice marks. The
// close callback copies the marks into the fixture, because the dialog may be gone by the time a
// test compares them. Closing takes time and a reported reward waits for the next frame, so tests
// step time between an action and its result, or hold it back on purpose to look at the state in
// between.
class OutOfMovesDialogTest : public screentest::ScreenTest {
protected:
    /// Shows a new dialog on a running scene; `closed` counts its close callbacks.
    OutOfMovesDialog* openDialog() {
        if (!scene) scene = runEmptyScene();
        OutOfMovesDialog* dialog = OutOfMovesDialog::create();
        // The dialog registers itself on creation, before it is shown.
        EXPECT_EQ(OutOfMovesDialog::_instance, dialog);
        if (!dialog) return nullptr;
        // Reads the marks through a plain pointer, so it has to run while the dialog still exists.
        dialog->closeCallback = [this, dialog] {
            ++closed;
            continued = dialog->continueChosen;
            replayed = dialog->replayChosen;
        };
        dialog->show(scene, 40);
        // Lets the dialog move in before a test taps its buttons.
        frames(10);
        return dialog;
    }
    static pe::Button* button(OutOfMovesDialog* dialog, const char* name) { return part<pe::Button>(dialog, name); }
    // changeGold takes a difference, not a new balance: going from 50 to 14 passes -36.
    void setGold(int gold) { profile().changeGold(gold - profile().getGold()); }

    pe::Scene* scene = nullptr;
    // A count instead of a flag, so that a dialog closing twice shows up as 2.
    int closed = 0;
    bool continued = false;
    bool replayed = false;
};

struct PaymentCase {
    int gold;
    bool continues;
    int goldAfter;
    friend void PrintTo(const PaymentCase& c, std::ostream* os) { *os << c.gold << " coins"; }
};

class OutOfMovesPaymentTest : public OutOfMovesDialogTest, public ::testing::WithParamInterface<PaymentCase> {};

TEST_P(OutOfMovesPaymentTest, MoreMovesCostFifteenCoinsOrOpenTheCoinShop) {
    const PaymentCase c = GetParam();
    setGold(c.gold);
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(screens::getText(part(dialog, "lblCoin")), std::to_string(c.gold));
    tap(button(dialog, "failBuy_but"));
    seconds(0.5);
    // Gold must fall by exactly 15 or not at all: 14 coins stay 14 and open the shop, while 40
    // become 25.
    EXPECT_EQ(profile().getGold(), c.goldAfter);
    if (c.continues) {
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(continued);
        EXPECT_FALSE(replayed);
    } else {
        EXPECT_EQ(closed, 0) << "the dialog stays open";
        ASSERT_NE(CoinShopDialog::_instance, nullptr);
        // The shop hangs on the dialog itself, at a high z-order that draws it above the dialog's
        // own parts.
        EXPECT_EQ(CoinShopDialog::_instance->getParent(), dialog);
        EXPECT_EQ(CoinShopDialog::_instance->getLocalZOrder(), 1000);
    }
}

// 14 and 15 are the two sides of the price: one coin short is refused, and the exact amount is
// accepted and leaves 0.
INSTANTIATE_TEST_SUITE_P(Balance, OutOfMovesPaymentTest,
                         ::testing::Values(PaymentCase{14, false, 14}, PaymentCase{15, true, 0}, PaymentCase{40, true, 25}));

TEST_F(OutOfMovesDialogTest, CoinsEarnedInTheShopLetASecondPressSucceed) {
    setGold(14);
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    tap(button(dialog, "failBuy_but"));
    seconds(0.5);
    ASSERT_NE(CoinShopDialog::_instance, nullptr);
    CoinShopDialog::rewardedVideoFinish();  // 25 coins from the shop's video
    // The label still says 14 while the profile holds 14 + 25 = 39, so the second press has to
    // decide by the profile, not by the text shown.
    EXPECT_EQ(screens::getText(part(dialog, "lblCoin")), "14") << "the shop does not refresh this label";
    CoinShopDialog::_instance->close(nullptr);
    // The shop needs time to leave before the button beneath it can be tapped again.
    seconds(0.5);
    tap(button(dialog, "failBuy_but"));
    seconds(0.5);
    // 39 coins less the price of 15.
    EXPECT_EQ(profile().getGold(), 24);
    EXPECT_TRUE(continued);
}

TEST_F(OutOfMovesDialogTest, ASecondTapWhileTheDialogSlidesOutIsNotCharged) {
    setGold(40);
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    tap(button(dialog, "failBuy_but"));
    // Two frames are too few for the dialog to finish leaving, so the next taps arrive while its
    // buttons still exist.
    frames(2);
    tap(button(dialog, "failBuy_but"));
    // A different button must not change the choice either, or both marks would be set.
    tap(button(dialog, "replay"));
    seconds(0.5);
    // One payment leaves 25 of the 40 coins; a second would leave 10.
    EXPECT_EQ(profile().getGold(), 25);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(continued);
    EXPECT_FALSE(replayed);
}

struct VideoCase {
    bool ready;
    friend void PrintTo(const VideoCase& c, std::ostream* os) { *os << (c.ready ? "video ready" : "no video"); }
};

class OutOfMovesVideoTest : public OutOfMovesDialogTest, public ::testing::WithParamInterface<VideoCase> {};

TEST_P(OutOfMovesVideoTest, VideoButtonFollowsTheHostAndAsksForTheContinueVideo) {
    // Set before the dialog opens, so that the button state checked below can follow it.
    adsReady(false, GetParam().ready);
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(button(dialog, "video_but")->isEnabled(), GetParam().ready);
    // Forgets the host calls made while opening, so the list below holds just what the tap caused.
    host->clearCalls();
    tap(button(dialog, "video_but"));
    const auto shows = hostCallsOf("showRewardVideoAds");
    if (GetParam().ready) {
        ASSERT_EQ(shows.size(), 1u);
        // The code passed here is the one the host reports back in the reward tests further down.
        EXPECT_EQ(shows[0].args, (std::vector<pe::HostValue>{8002}));
    } else {
        EXPECT_TRUE(shows.empty());
    }
    // Asking for the video does not close the dialog; that waits for the reward.
    EXPECT_EQ(closed, 0);
}

INSTANTIATE_TEST_SUITE_P(Host, OutOfMovesVideoTest, ::testing::Values(VideoCase{false}, VideoCase{true}));

TEST_F(OutOfMovesDialogTest, TheHostWithoutTheVideoQueryKeepsTheButtonDisabled) {
    // Removes the query itself, unlike a host that answers that no video is ready. It has to
    // happen before the dialog opens.
    host->setMissing(HostBridge::kAdsController, "hasRewardVideoAds");
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(button(dialog, "video_but")->isEnabled());
}

struct WayOutCase {
    // Also used as the generated test's name, so it may hold only letters, digits and underscores.
    const char* name;
    const char* button;  // null: the back key
    bool replay;
    friend void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }
};

class OutOfMovesWayOutTest : public OutOfMovesDialogTest, public ::testing::WithParamInterface<WayOutCase> {};

TEST_P(OutOfMovesWayOutTest, LeavesOnlyTheMarkOfTheChoice) {
    const WayOutCase c = GetParam();
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    // A null button name selects the back key, which must end the same way as the exit button.
    if (c.button) tap(button(dialog, c.button));
    else releaseKey(pe::KeyCode::Back);
    seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(continued);
    EXPECT_EQ(replayed, c.replay);
    // None of these ways out costs anything, so the starting 50 coins remain.
    EXPECT_EQ(profile().getGold(), 50);
    // The instance pointer must be cleared on closing, since later rewards look for an open
    // dialog.
    EXPECT_EQ(OutOfMovesDialog::_instance, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Choices, OutOfMovesWayOutTest,
                         ::testing::Values(WayOutCase{"Exit", "exit", false}, WayOutCase{"BackKey", nullptr, false},
                                           WayOutCase{"Replay", "replay", true}),
                         [](const ::testing::TestParamInfo<WayOutCase>& info) { return std::string(info.param.name); });

TEST_F(OutOfMovesDialogTest, ContinueRewardReachesTheOpenDialogAtTheNextFrame) {
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    RewardDispatch::reportFromHost(8001);  // the coin shop's code: not for this dialog
    // A full frame passes before the check, so a wrongly accepted code would have had time to
    // arrive.
    frames(1);
    EXPECT_FALSE(dialog->continueChosen);
    RewardDispatch::reportFromHost(8002);
    EXPECT_FALSE(dialog->continueChosen) << "nothing happens on the reporting call";
    frames(1);
    // The mark is set in the frame that delivers the reward, while the close callback is checked
    // only after the slide out. The dialog pointer is therefore still usable here.
    EXPECT_TRUE(dialog->continueChosen);
    seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(continued);
    EXPECT_EQ(profile().getGold(), 50) << "a watched video costs nothing";
}

TEST_F(OutOfMovesDialogTest, ContinueRewardAfterTheChoiceOrTheCloseIsDropped) {
    OutOfMovesDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    tap(button(dialog, "exit"));
    // No frame lies between the tap and this report, so the reward is delivered after the exit
    // choice and must not turn it into a continue.
    RewardDispatch::reportFromHost(8002);  // arrives while the dialog slides out
    seconds(0.5);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(continued);
    RewardDispatch::reportFromHost(8002);  // arrives after the dialog is gone
    // Steps past the frame that would deliver the reward; with no dialog left, the close count has
    // to stay at 1.
    frames(2);
    EXPECT_EQ(closed, 1);
}

}  // namespace
