// The three boosters played through the real booster buttons, touch listener and key listener at
// the fixed step: the stock rule and the booster shop, arming and the mask, the ways the mask
// closes, which pieces each booster takes, the strike, what it clears and what it spends, and
// that a booster never costs a move.
#include <cmath>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/content/LayoutLoader.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/screens/BoosterInfo.h"
#include "game/screens/BoosterShopDialog.h"
#include "game/screens/GameSceneSettingsDialog.h"
#include "game/turn/TurnTestSupport.h"

namespace {

using namespace turntest;

// The same three numbers serve as an index into kBoosterNames and boosterCountLabels, as the
// BoosterType value in typeOf, and, plus one, as the number in a button's name. So kRainbow is
// label 2 and button burstbut_3.
constexpr int kHammer = 0, kCross = 1, kRainbow = 2;
constexpr const char* kBoosterNames[] = {"Hammer", "CrossBomb", "RainbowBomb"};

// A 9 x 5 board without runs or squares. Its only red pieces are (3, 2), (4, 0) and (4, 1), and
// swapping (3, 2) down into row 4 makes a red three, so the player always has a move.
const std::vector<std::string> kBoard = {
    "Y G B P Y G B P Y",
    "B P Y G B P Y G B",
    "Y G B P Y G B P Y",
    "B P R G B P Y G B",
    "R R B P Y G B P Y",
};
constexpr int kWidth = 9;
constexpr int kTargetRow = 2, kTargetColumn = 4;
// Cells are numbered row by row from the top left, so the target is 2 * 9 + 4 = 22. Without a
// token it holds the Y in the middle of kBoard's third row.
constexpr int kTarget = kTargetRow * kWidth + kTargetColumn;

/// kBoard with `token` on the target cell and `layer` (r1, 0 for none) over it.
Board boardWith(const std::string& token = "", int layer = 0) {
    Board board;
    board.rows = kBoard;
    if (!token.empty()) {
        // The row is split into tokens because a code such as 1301 is longer than the letter it
        // replaces, so no single character can be overwritten.
        std::istringstream in(board.rows[kTargetRow]);
        std::vector<std::string> tokens;
        for (std::string t; in >> t;) tokens.push_back(t);
        tokens[kTargetColumn] = token;
        std::string row;
        // The blank goes before each token but the first, which gives "Y G B P 1301 G B P Y" for
        // the token 1301, the same form as the rows of kBoard.
        for (const std::string& t : tokens) row += (row.empty() ? "" : " ") + t;
        board.rows[kTargetRow] = row;
    }
    // A layer is a pair of cell and code, here {22, 1609} for that glass over the target.
    if (layer) board.layers.push_back({kTarget, layer});
    return board;
}

/// What the player sees of one cell.
struct CellLook {
    int code;
    // State 1 is how a cleared cell shows up in these tests, see cellsInState.
    int state;
    bool visible;
    // Compares code, state and visibility, so two whole boards can be compared as vectors. The
    // stream operator below makes a mismatch readable, for example "1341/0 hidden".
    bool operator==(const CellLook&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const CellLook& c) {
        return os << c.code << "/" << c.state << (c.visible ? "" : " hidden");
    }
};

// Input goes in as taps and key releases, and results are read from the scene's own fields. A
// booster click sets armedBooster and shows boosterMask. A touch on a piece the booster takes then
// sets boosterRunning and inputLocked. When the strike lands, one unit is spent, the mask goes and
// armedBooster returns to -1.
class BoosterTest : public TurnTest {
protected:
    // Returns null when the scene did not open, so each test asserts on the result before it uses
    // game. Tests that skip setStock count on a starting stock of 3 of each booster: they expect 3
    // untouched and 2 after a strike.
    GameScene* openWith(const Board& board) {
        GameScene* opened = open(board);
        if (opened) opened->setActNumfromData();
        return opened;
    }
    static BoosterType typeOf(int booster) { return static_cast<BoosterType>(booster); }
    static int stock(int booster) { return GameConfig::getInstance()->getBoosterTotal(typeOf(booster)); }
    /// The profile holds `count` of the booster; the labels show it.
    void setStock(int booster, int count) const {
        // changeBoosterTotal takes a difference, not a new total: going from a stock of 3 to a
        // count of 1 passes -2.
        GameConfig::getInstance()->changeBoosterTotal(typeOf(booster), count - stock(booster));
        // The labels are refreshed through the open scene, so setStock may only be called after
        // openWith has succeeded.
        game->setActNumfromData();
    }
    std::string label(int booster) const {
        return game->boosterCountLabels[static_cast<std::size_t>(booster)]->getString();
    }

    /// A tap at the centre of `node`.
    static void tapNode(const pe::Node* node) {
        // A fatal assertion leaves only this helper. With a missing node the test is marked
        // failed, no tap is sent, and the calling test runs on.
        ASSERT_NE(node, nullptr);
        const pe::Size size = node->getContentSize();
        // Half the content size is a point in the node's own space. The conversion takes the
        // node's current place on the screen into account, so a panel that is still sliding is
        // tapped where it is at that moment.
        tapAt(node->convertToWorldSpace(pe::Vec2(size.width / 2, size.height / 2)));
    }
    void clickBooster(int booster) const {
        // Buttons are numbered from 1 and boosters from 0.
        tapNode(pe::findChildByName(game->mainUi, "burstbut_" + std::to_string(booster + 1)));
    }
    void clickPause() const { tapNode(pe::findChildByName(game->mainUi, "settingbut")); }
    /// A tap on the centre of cell i's piece.
    void touchCell(int i) const { tapAt(game->convertToWorldSpace(game->getCoinById(i)->getPosition())); }
    static void backKey() { releaseKey(pe::KeyCode::Back); }

    /// The mask's panel `name`, or null.
    pe::Node* panel(const char* name) const {
        // Gives null without a mask instead of searching a null node, so callers can assert on the
        // result.
        return game->boosterMask ? pe::findChildByName(game->boosterMask, name) : nullptr;
    }
    // Takes a snapshot in cell order. Tests compare one from before an action with one from after
    // it to show that no piece changed, vanished or moved.
    std::vector<CellLook> lookOfBoard() const {
        std::vector<CellLook> look;
        for (int i = 0; i < game->boardWidth * game->boardHeight; ++i) {
            const GameCoin* piece = game->getCoinById(i);
            look.push_back({piece->getType(), piece->getState(), piece->isVisible()});
        }
        return look;
    }
    // Asked for state 1 after a strike, this gives the cleared cells. The answer holds only on a
    // frozen board, since refilling would make cleared cells whole again.
    std::set<int> cellsInState(int state) const {
        std::set<int> found;
        for (int i = 0; i < game->boardWidth * game->boardHeight; ++i)
            if (game->getCoinById(i)->getState() == state) found.insert(i);
        return found;
    }
    // Counts the shop and the settings dialog together, so a zero rules out both a booster click
    // and a pause having got through.
    int dialogs() const {
        return static_cast<int>(childrenOfType<BoosterShopDialog>().size() +
                                childrenOfType<GameSceneSettingsDialog>().size());
    }
    /// Only the boosters' own routines, actions and timers run: the frame procedure is switched
    /// off, so nothing falls, refills or cascades and cleared cells stay cleared.
    void freeze() const { game->unscheduleUpdate(); }
    /// Arms `booster` from its button and touches cell i; the strike lands 2.1 s later.
    void armAndTouch(int booster, int i) const {
        // Needs at least one unit in stock: with none the click opens the shop, nothing is armed
        // and the touch strikes nothing.
        clickBooster(booster);
        touchCell(i);
    }
    /// Past the 2.1 s of the strike animation.
    static void pastTheStrike() { frames(132); }
};

// --- The button: shop or mask ---------------------------------------------------------------------

class BoosterButtonTest : public BoosterTest, public ::testing::WithParamInterface<int> {};

TEST_P(BoosterButtonTest, WithAnEmptyStockTheButtonOpensTheShopForItsBooster) {
    const int booster = GetParam();
    ASSERT_NE(openWith(boardWith()), nullptr);
    setStock(booster, 0);
    clickBooster(booster);
    frames(12);
    const std::vector<BoosterShopDialog*> shops = childrenOfType<BoosterShopDialog>();
    ASSERT_EQ(shops.size(), 1u);
    EXPECT_EQ(shops[0]->getBoosterType(), typeOf(booster));
    // The shop's order of 40 puts it above the mask, which the next test expects at 20.
    EXPECT_EQ(shops[0]->getLocalZOrder(), 40);
    EXPECT_EQ(game->boosterMask, nullptr);
    EXPECT_EQ(game->armedBooster, -1);
}

// No frame runs between the click and the checks, so arming, the mask and its texts must all be in
// place when the click returns.
TEST_P(BoosterButtonTest, WithStockTheButtonArmsItsBoosterAndTheMaskNamesIt) {
    const int booster = GetParam();
    ASSERT_NE(openWith(boardWith()), nullptr);
    setStock(booster, 1);
    clickBooster(booster);
    EXPECT_EQ(game->armedBooster, booster);
    ASSERT_NE(game->boosterMask, nullptr);
    EXPECT_EQ(game->boosterMask->getParent(), game);
    EXPECT_EQ(game->boosterMask->getLocalZOrder(), 20);
    EXPECT_TRUE(childrenOfType<BoosterShopDialog>().empty());
    EXPECT_EQ(stock(booster), 1) << "arming spends nothing";

    pe::Node* top = panel("panel_top");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(panel("panel_bottom"), nullptr);
    // The title sits inside Image_8, while the description and the picture are looked up from the
    // panel itself. The cast gives null for a missing node as well as for one of another type, so
    // the one assertion after it covers both.
    auto* title = dynamic_cast<pe::Text*>(pe::findChildByName(pe::findChildByName(top, "Image_8"), "lbl_boostertitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), booster_info::title(typeOf(booster)));
    auto* description = dynamic_cast<pe::Text*>(pe::findChildByName(top, "lblDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->getString(), booster_info::description(typeOf(booster)));
    EXPECT_FALSE(description->isIgnoreContentAdaptWithSize());
    // The description keeps a fixed box of 420 x 200 instead of taking its size from its string.
    EXPECT_EQ(description->getContentSize(), pe::Size(420.f, 200.f));
    auto* picture = dynamic_cast<pe::ImageView*>(pe::findChildByName(top, "ig_booster"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getPicture().getName(), booster_info::picture(typeOf(booster)));
}

// The booster number picks the test's suffix from kBoosterNames. GoogleTest accepts only letters,
// digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Boosters, BoosterButtonTest, ::testing::Values(kHammer, kCross, kRainbow),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kBoosterNames[info.param]); });

TEST_F(BoosterTest, TheButtonsDoNothingWhileInputIsLocked) {
    ASSERT_NE(openWith(boardWith()), nullptr);
    // With the frame procedure switched off, nothing in it can change inputLocked, which is set by
    // hand below, during the 12 frames.
    freeze();
    setStock(kHammer, 0);
    game->inputLocked = true;
    // The two clicks cover both branches of the button: the hammer has no stock, while the cross
    // bomb still has its starting stock.
    clickBooster(kHammer);  // would open the shop
    clickBooster(kCross);   // would arm
    frames(12);
    EXPECT_EQ(dialogs(), 0);
    EXPECT_EQ(game->boosterMask, nullptr);
    EXPECT_EQ(game->armedBooster, -1);
}

// --- The mask's panels slide in from the edges of the visible area ------------------------------

struct ScreenCase {
    const char* name;
    // The size of the window in device pixels. The two fields below are in design units, where the
    // whole design is 720 x 1280.
    float frameWidth, frameHeight;
    pe::Size visible;
    pe::Vec2 origin;
    // GoogleTest prints a parameter through this function. Without it a failing case would be
    // shown as a dump of its bytes.
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class BoosterMaskScreenTest : public BoosterTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(BoosterMaskScreenTest, PanelsSlideInFromTheEdgesOfTheVisibleArea) {
    const ScreenCase c = GetParam();
    auto& director = pe::Director::getInstance();
    // The view is replaced before the scene opens, so that the scene and later the mask are built
    // for this screen size.
    director.setView(pe::View::create("test", pe::Size(c.frameWidth, c.frameHeight)));
    // NoBorder scales by the larger of the two ratios and cuts off the rest evenly. For 1080 x
    // 2340 these are 1.5 and 1.828, so the visible width is 1080 / 1.828 = 590.8 and the origin
    // lies at (720 - 590.8) / 2 = 64.6. For 1536 x 2048 the width ratio 2.133 wins, which leaves
    // 960 of the height and an origin of 160.
    director.getView()->setDesignResolutionSize(720, 1280, pe::ResolutionPolicy::NoBorder);
    ASSERT_NEAR(director.getVisibleSize().width, c.visible.width, 0.5f);
    ASSERT_NEAR(director.getVisibleSize().height, c.visible.height, 0.5f);
    ASSERT_NEAR(director.getVisibleOrigin().y, c.origin.y, 0.5f);
    // From here on the director's exact values are used. Those in the case are rounded and would
    // not do for the tolerance of 0.01 below.
    const pe::Size visible = director.getVisibleSize();
    const pe::Vec2 origin = director.getVisibleOrigin();
    ASSERT_NE(openWith(boardWith()), nullptr);
    freeze();

    clickBooster(kCross);
    ASSERT_NE(game->boosterMask, nullptr);
    // The mask spans from the design's corner to the far edge of the visible area, not just the
    // visible part: on the tablet its height is 960 + 160 = 1120.
    EXPECT_NEAR(game->boosterMask->getContentSize().width, visible.width + origin.x, 0.01f);
    EXPECT_NEAR(game->boosterMask->getContentSize().height, visible.height + origin.y, 0.01f);
    pe::Node* top = panel("panel_top");
    pe::Node* bottom = panel("panel_bottom");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    // Panels are fitted to the visible width. On the tall phone the scale is 590.77 / 720 = 0.82,
    // on the other two screens it is 1.
    const float scale = visible.width / 720.f;
    EXPECT_NEAR(top->getScale(), scale, 1e-4f);
    EXPECT_NEAR(bottom->getScale(), scale, 1e-4f);
    // The content size leaves out the node's own scale, so the height on screen has to be
    // multiplied by it.
    const float topHeight = top->getContentSize().height * scale;
    const float bottomHeight = bottom->getContentSize().height * scale;

    // Just outside the visible area, above it and below it.
    EXPECT_NEAR(top->getPosition().x, origin.x, 0.01f);
    // A panel's position is its lower left corner. The top panel therefore starts exactly on the
    // upper edge, at 160 + 960 = 1120 on the tablet, while the bottom panel has to start its own
    // scaled height below the lower edge.
    EXPECT_NEAR(top->getPosition().y, origin.y + visible.height, 0.01f);
    EXPECT_NEAR(bottom->getPosition().x, origin.x, 0.01f);
    EXPECT_NEAR(bottom->getPosition().y, origin.y - bottomHeight, 0.01f);
    // Half way after 0.25 s, in place after 0.5 s.
    frames(15);
    // Half the time gives half the way, so the slide runs at an even speed. The tolerance is a
    // whole unit here because the panel is still moving.
    EXPECT_NEAR(top->getPosition().y, origin.y + visible.height - topHeight / 2, 1.f);
    // Together with the 15 frames above this makes 31, one more than the 30 frames of the half
    // second.
    frames(16);
    EXPECT_NEAR(top->getPosition().x, origin.x, 0.01f);
    EXPECT_NEAR(top->getPosition().y, origin.y + visible.height - topHeight, 0.01f);
    EXPECT_NEAR(bottom->getPosition().x, origin.x, 0.01f);
    EXPECT_NEAR(bottom->getPosition().y, origin.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BoosterMaskScreenTest,
    ::testing::Values(ScreenCase{"DesignSize", 720, 1280, {720, 1280}, {0, 0}},
                      // 1080 x 2340: scale 1.828, 590.8 x 1280 visible, cut at the sides.
                      ScreenCase{"TallPhone", 1080, 2340, {590.77f, 1280}, {64.62f, 0}},
                      // 1536 x 2048: scale 2.133, 720 x 960 visible, cut at the top and bottom.
                      ScreenCase{"Tablet", 1536, 2048, {720, 960}, {0, 160}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// --- Closing the mask without using anything ---------------------------------------------------

enum class Closer { SameButton, OtherButton, CloseButton, BackKey };

struct CloseCase {
    const char* name;
    int armed;
    // The way the mask is closed. The test's switch turns it into a real tap or key release.
    Closer closer;
    int other;  // the other button clicked (OtherButton)
    friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class BoosterCloseTest : public BoosterTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(BoosterCloseTest, ClosingTheMaskDisarmsAndUsesNothing) {
    const CloseCase c = GetParam();
    ASSERT_NE(openWith(boardWith()), nullptr);
    // All three boosters are stocked, so a click on another button would arm that booster if it
    // did more than close the mask.
    for (int booster : {kHammer, kCross, kRainbow}) setStock(booster, 2);
    clickBooster(c.armed);
    ASSERT_EQ(game->armedBooster, c.armed);
    // The close button belongs to the top panel, which is still above the visible area at the
    // start of the slide and could not be tapped there.
    frames(31);  // the panels are in place
    switch (c.closer) {
    case Closer::SameButton: clickBooster(c.armed); break;
    // A click on another booster closes the mask without arming that booster: armedBooster must
    // end as -1, not as c.other.
    case Closer::OtherButton: clickBooster(c.other); break;
    case Closer::CloseButton: tapNode(pe::findChildByName(panel("panel_top"), "btnClose")); break;
    case Closer::BackKey: backKey(); break;
    }
    // Checked before another frame runs, so each way of closing has to take effect at once.
    EXPECT_EQ(game->boosterMask, nullptr);
    EXPECT_EQ(game->armedBooster, -1);
    frames(12);
    EXPECT_EQ(dialogs(), 0) << "neither the shop nor the pause dialog";

    // The board is back to swapping: a touch strikes nothing.
    const std::vector<CellLook> before = lookOfBoard();
    // Had the booster stayed armed, this touch would start a strike, since each of the three takes
    // the plain piece on the target cell.
    touchCell(kTarget);
    EXPECT_FALSE(game->boosterRunning);
    pastTheStrike();
    EXPECT_EQ(lookOfBoard(), before);
    for (int booster : {kHammer, kCross, kRainbow}) {
        EXPECT_EQ(stock(booster), 2) << kBoosterNames[booster];
        EXPECT_EQ(label(booster), "2") << kBoosterNames[booster];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, BoosterCloseTest,
    ::testing::Values(CloseCase{"SecondClickOnTheHammer", kHammer, Closer::SameButton, 0},
                      CloseCase{"SecondClickOnTheRainbowBomb", kRainbow, Closer::SameButton, 0},
                      CloseCase{"CrossBombThenHammer", kCross, Closer::OtherButton, kHammer},
                      CloseCase{"HammerThenRainbowBomb", kHammer, Closer::OtherButton, kRainbow},
                      CloseCase{"CloseButton", kCross, Closer::CloseButton, 0},
                      CloseCase{"BackKey", kRainbow, Closer::BackKey, 0}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, BackKeyWithTheMaskShownClosesItInsteadOfPausing) {
    ASSERT_NE(openWith(boardWith()), nullptr);
    clickBooster(kHammer);
    ASSERT_NE(game->boosterMask, nullptr);
    // The key comes right after the click with no frame in between, so the mask must also close
    // while its panels have not yet begun to slide.
    backKey();
    frames(12);
    EXPECT_EQ(game->boosterMask, nullptr);
    EXPECT_TRUE(childrenOfType<GameSceneSettingsDialog>().empty());
    // With the mask gone the back key pauses again.
    backKey();
    frames(12);
    EXPECT_EQ(childrenOfType<GameSceneSettingsDialog>().size(), 1u);
}

TEST_F(BoosterTest, ThePauseButtonDoesNothingWhileTheMaskIsShown) {
    ASSERT_NE(openWith(boardWith()), nullptr);
    clickBooster(kRainbow);
    clickPause();
    frames(12);
    EXPECT_TRUE(childrenOfType<GameSceneSettingsDialog>().empty());
    // The tap must not merely fail to pause, it must also leave the mask open and the booster
    // armed.
    EXPECT_NE(game->boosterMask, nullptr);
    EXPECT_EQ(game->armedBooster, kRainbow);
}

// --- Which pieces a booster takes ----------------------------------------------------------------

struct TargetCase {
    const char* name;
    int booster;
    const char* token;  // the piece on the target cell
    int layer;          // glass or grease over it, 0 for none
    // True when the touch starts a strike, false when it is refused. The test derives the expected
    // stock, locks and mask from it.
    bool taken;
    friend void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }
};

class BoosterTargetTest : public BoosterTest, public ::testing::WithParamInterface<TargetCase> {};

// The flags are read right after the touch, with no frame run, so the piece is accepted or refused
// within the touch itself. A taken piece costs its unit only at the landing, which is why stock
// and label are read after pastTheStrike: 3 becomes 2, or stays 3 on a refusal.
TEST_P(BoosterTargetTest, ATouchStrikesOnlyAPieceTheBoosterCanTake) {
    const TargetCase c = GetParam();
    ASSERT_NE(openWith(boardWith(c.token, c.layer)), nullptr);
    freeze();
    setStock(c.booster, 3);
    const std::vector<CellLook> before = lookOfBoard();

    armAndTouch(c.booster, kTarget);
    EXPECT_EQ(game->boosterRunning, c.taken);
    EXPECT_EQ(game->inputLocked, c.taken);
    EXPECT_EQ(game->armedBooster, c.booster) << "armed until the strike lands";
    pastTheStrike();
    EXPECT_EQ(stock(c.booster), c.taken ? 2 : 3);
    EXPECT_EQ(label(c.booster), c.taken ? "2" : "3");
    if (c.taken) {
        EXPECT_EQ(game->boosterMask, nullptr);
        EXPECT_EQ(game->armedBooster, -1);
    } else {
        // Refused silently: still armed, nothing on the board touched.
        EXPECT_NE(game->boosterMask, nullptr);
        EXPECT_EQ(game->armedBooster, c.booster);
        EXPECT_EQ(lookOfBoard(), before);
        EXPECT_EQ(dialogs(), 0);
    }
}

// The rainbow bomb is the strictest in these cases. It takes a plain piece, a stripe and a
// butterfly, but refuses glass, grease, a chain, a cream and a roaster, each of which the hammer
// or the cross bomb is shown to take. The colour bomb is refused by all three.
INSTANTIATE_TEST_SUITE_P(
    Pieces, BoosterTargetTest,
    ::testing::Values(TargetCase{"RainbowBombOnAPlainPiece", kRainbow, "G", 0, true},
                      TargetCase{"RainbowBombOnAStripe", kRainbow, "1301", 0, true},
                      TargetCase{"RainbowBombOnAButterfly", kRainbow, "1333", 0, true},
                      TargetCase{"RainbowBombUnderGlass", kRainbow, "G", 1609, false},
                      TargetCase{"RainbowBombUnderGrease", kRainbow, "G", 1616, false},
                      TargetCase{"RainbowBombOnAChainedPiece", kRainbow, "1203", 0, false},
                      TargetCase{"RainbowBombOnACream", kRainbow, "1501", 0, false},
                      TargetCase{"RainbowBombOnACat", kRainbow, "1121", 0, false},
                      TargetCase{"RainbowBombOnARoaster", kRainbow, "1952", 0, false},
                      TargetCase{"RainbowBombOnTheColourBomb", kRainbow, "1341", 0, false},
                      TargetCase{"HammerOnTheColourBomb", kHammer, "1341", 0, false},
                      TargetCase{"CrossBombOnTheColourBomb", kCross, "1341", 0, false},
                      TargetCase{"HammerOnAFixedBlock", kHammer, "1161", 0, false},
                      TargetCase{"CrossBombOnAFixedBlock", kCross, "1161", 0, false},
                      TargetCase{"HammerUnderGlass", kHammer, "G", 1609, true},
                      TargetCase{"CrossBombUnderGrease", kCross, "G", 1616, true},
                      TargetCase{"HammerOnAChainedPiece", kHammer, "1203", 0, true},
                      TargetCase{"CrossBombOnACream", kCross, "1501", 0, true},
                      TargetCase{"HammerOnARoaster", kHammer, "1952", 0, true}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, ATouchOnAnEmptyCellLeavesTheBoosterArmed) {
    ASSERT_NE(openWith(boardWith()), nullptr);
    freeze();
    // State 1 together with an invisible piece imitates a cleared cell. The board is frozen first,
    // because otherwise the frame procedure could refill the cell before the touch.
    game->getCoinById(kTarget)->setState(1);
    game->getCoinById(kTarget)->setVisible(false);
    armAndTouch(kHammer, kTarget);
    EXPECT_FALSE(game->boosterRunning);
    pastTheStrike();
    EXPECT_EQ(stock(kHammer), 3);
    EXPECT_EQ(game->armedBooster, kHammer);
}

TEST_F(BoosterTest, ASwipeWhileArmedStartsNoSwap) {
    // A colour bomb is refused by every booster but swaps with its neighbour.
    ASSERT_NE(openWith(boardWith("1341")), nullptr);
    const int movesBefore = moves();
    const std::vector<CellLook> before = lookOfBoard();
    clickBooster(kHammer);
    // The swipe goes from cell 22 to its right neighbour 23. The board is not frozen here, so a
    // swap that did start would be played out and show up in the checks.
    swap(kTarget, kTarget + 1);
    // Longer than the 2.1 s of a strike, so one started by the swipe would have landed by now.
    seconds(2.5);
    EXPECT_EQ(lookOfBoard(), before);
    EXPECT_EQ(moves(), movesBefore);
    EXPECT_FALSE(game->effectRunning);
    EXPECT_EQ(game->armedBooster, kHammer);
    EXPECT_EQ(stock(kHammer), 3);

    // Disarmed, the same swipe fires the bomb and takes a move.
    clickBooster(kHammer);
    // This half shows that the swipe is a valid one. Without it the checks above would also pass
    // if the swipe never reached the board.
    swap(kTarget, kTarget + 1);
    frames(2);
    EXPECT_TRUE(game->effectRunning);
    EXPECT_EQ(moves(), movesBefore - 1);
}

// --- What a strike clears ------------------------------------------------------------------------

struct PatternCase {
    const char* name;
    int booster;
    int row, column;  // the chosen cell
    std::vector<std::pair<int, int>> cleared;  // besides the chosen cell; (-1, c) a whole column, (r, -1) a row
    friend void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }
};

class BoosterPatternTest : public BoosterTest, public ::testing::WithParamInterface<PatternCase> {};

TEST_P(BoosterPatternTest, TheStrikeLandsAfterItsAnimationAndClearsTheBoostersPattern) {
    const PatternCase c = GetParam();
    ASSERT_NE(openWith(boardWith()), nullptr);
    freeze();
    const int chosen = cell(c.row, c.column);
    std::set<int> expected{chosen};
    // Turns the short form into cell numbers. For the cross bomb on cell 22, {2, -1} adds cells 18
    // to 26 and {-1, 4} adds 4, 13, 22, 31 and 40. The set drops the repeated 22, which leaves 9 +
    // 5 - 1 = 13 cells.
    for (const auto& [r, col] : c.cleared) {
        for (int i = 0; i < game->boardWidth * game->boardHeight; ++i) {
            const bool inRow = r >= 0 && col < 0 && i / game->boardWidth == r;
            const bool inColumn = col >= 0 && r < 0 && i % game->boardWidth == col;
            if (inRow || inColumn || (r >= 0 && col >= 0 && i == cell(r, col))) expected.insert(i);
        }
    }
    const int movesBefore = moves();

    armAndTouch(c.booster, chosen);
    // The hammer swing plays where the strike will land.
    EXPECT_EQ(game->hammerCoin->getPosition(), game->getCoinById(chosen)->getPosition());
    EXPECT_FALSE(game->hammerCoin->getChildren().empty());
    // Six frames short of the landing at 126. Nothing may be cleared or spent yet, and the mask
    // has to be still there.
    frames(120);  // 2 s: still swinging
    EXPECT_TRUE(cellsInState(1).empty());
    EXPECT_EQ(stock(c.booster), 3);
    EXPECT_NE(game->boosterMask, nullptr);

    // The effects of a strike may go on after it has landed, so the wait is for all three flags to
    // drop. A result of -1 means that this did not happen within the limit.
    ASSERT_NE(runUntil([this] { return !game->boosterRunning && !game->effectRunning && !game->effectFlying; }, 600),
              -1);
    // The sets must be equal, so a cell cleared beyond the pattern fails the test just as a missed
    // one does.
    EXPECT_EQ(cellsInState(1), expected);
    EXPECT_EQ(stock(c.booster), 2);
    EXPECT_EQ(moves(), movesBefore);
    EXPECT_EQ(game->boosterMask, nullptr);
    // The strike leaves noMoveYet false although it has not taken a move.
    EXPECT_FALSE(game->noMoveYet);
}

// The rainbow bomb strikes the red piece at (3, 2), so the other two red pieces of kBoard, (4, 0)
// and (4, 1), must go with it. A change to the reds in kBoard has to be repeated here.
INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterPatternTest,
    ::testing::Values(PatternCase{"HammerClearsOneCell", kHammer, 2, 4, {}},
                      PatternCase{"CrossBombClearsTheRowAndTheColumn", kCross, 2, 4, {{2, -1}, {-1, 4}}},
                      PatternCase{"CrossBombInACorner", kCross, 4, 8, {{4, -1}, {-1, 8}}},
                      PatternCase{"RainbowBombClearsEveryPieceOfTheColour", kRainbow, 3, 2, {{4, 0}, {4, 1}}}),
    [](const ::testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

struct GlassCase {
    int glass;
    int after;  // the glass left over the cell, 0 for none
    friend void PrintTo(const GlassCase& c, std::ostream* os) { *os << "glass " << c.glass; }
};

class BoosterGlassTest : public BoosterTest, public ::testing::WithParamInterface<GlassCase> {};

TEST_P(BoosterGlassTest, TheHammerOnGlassOnlyCracksIt) {
    const GlassCase c = GetParam();
    ASSERT_NE(openWith(boardWith("G", c.glass)), nullptr);
    freeze();
    const std::vector<CellLook> before = lookOfBoard();
    armAndTouch(kHammer, kTarget);
    pastTheStrike();
    // lookOfBoard reads only the pieces, so a changed glass does not disturb this comparison. The
    // glass is checked separately below.
    EXPECT_EQ(lookOfBoard(), before) << "the piece under the glass stays";
    // The result is an index into glassList, or -1 when no glass covers the cell.
    const int glass = game->isCheckinGlass(kTarget);
    if (c.after == 0) {
        EXPECT_EQ(glass, -1);
    } else {
        ASSERT_NE(glass, -1);
        EXPECT_EQ(game->glassList[static_cast<std::size_t>(glass)]->getType(), c.after);
    }
    EXPECT_EQ(stock(kHammer), 2);
}

// One hit lowers the code by one, 1610 to 1609 to 1608, and a hit on 1608 removes the glass.
INSTANTIATE_TEST_SUITE_P(Strengths, BoosterGlassTest,
                         ::testing::Values(GlassCase{1610, 1609}, GlassCase{1609, 1608}, GlassCase{1608, 0}),
                         [](const ::testing::TestParamInfo<GlassCase>& info) {
                             return "Glass" + std::to_string(info.param.glass);
                         });

TEST_F(BoosterTest, TheHammerPaintsAWhiteStoneWhereItStrikes) {
    Board board = boardWith();
    board.goals = {{1607, 5}};
    // The stone lies on cell 0, away from the target, so the one found on the target afterwards
    // must come from the strike.
    board.layers.push_back({0, 1607});  // white stones are in play
    ASSERT_NE(openWith(board), nullptr);
    freeze();
    ASSERT_FALSE(game->isThereWhiteStone(kTarget));
    armAndTouch(kHammer, kTarget);
    pastTheStrike();
    EXPECT_TRUE(game->isThereWhiteStone(kTarget));
    EXPECT_FALSE(game->hammerStrike) << "used up by the clear";
}

TEST_F(BoosterTest, AfterTheHammerHitsAGreenDevilDevilsMayStillSpread) {
    ASSERT_NE(openWith(boardWith("1122")), nullptr);
    freeze();
    armAndTouch(kHammer, kTarget);
    pastTheStrike();
    // The devil itself is cleared by the hit, and greenDevilDone must still be false afterwards.
    EXPECT_EQ(game->getCoinById(kTarget)->getState(), 1);
    EXPECT_FALSE(game->greenDevilDone);
}

TEST_F(BoosterTest, AHammerOnACreamWithoutAMouseChangesNothingAndStillUsesOne) {
    ASSERT_NE(openWith(boardWith("1501")), nullptr);
    const int movesBefore = moves();
    const std::vector<CellLook> before = lookOfBoard();
    armAndTouch(kHammer, kTarget);
    // The strike is accepted although it will change nothing, which is why a unit is spent.
    ASSERT_TRUE(game->boosterRunning);
    // The frame procedure is left running here, since the test ends by checking that input is
    // unlocked again. The 4 s cover the strike and that return to rest.
    seconds(4);
    EXPECT_EQ(lookOfBoard(), before);
    EXPECT_EQ(stock(kHammer), 2);
    EXPECT_EQ(label(kHammer), "2");
    EXPECT_EQ(moves(), movesBefore);
    EXPECT_FALSE(game->boosterRunning);
    EXPECT_FALSE(game->inputLocked) << "the board is at rest with a move: play goes on";
}

// --- A strike from start to end, on the whole turn engine -----------------------------------------

struct FlowCase {
    const char* name;
    int booster;
    int row, column;
    // A value of 1 also runs the last part of the test, where the stock is used up.
    int stockBefore;
    friend void PrintTo(const FlowCase& c, std::ostream* os) { *os << c.name; }
};

class BoosterFlowTest : public BoosterTest, public ::testing::WithParamInterface<FlowCase> {};

// The board is not frozen, so the cleared cells fall, refill and may cascade after the strike. The
// move count is compared only once all of this is over, so a cascade set off by a booster must not
// cost a move either.
TEST_P(BoosterFlowTest, ABoosterSpendsOneUnitAndNoMove) {
    const FlowCase c = GetParam();
    ASSERT_NE(openWith(boardWith()), nullptr);
    setStock(c.booster, c.stockBefore);
    const int movesBefore = moves();
    armAndTouch(c.booster, cell(c.row, c.column));
    ASSERT_TRUE(game->boosterRunning);
    pastTheStrike();
    EXPECT_EQ(stock(c.booster), c.stockBefore - 1);
    EXPECT_EQ(label(c.booster), std::to_string(c.stockBefore - 1));
    EXPECT_EQ(game->boosterMask, nullptr);
    EXPECT_EQ(game->armedBooster, -1);

    settle();
    // A settled board is not enough: the player must also get control back, which is waited for
    // separately.
    ASSERT_NE(runUntil([this] { return !game->inputLocked; }, 600), -1) << "input stays locked";
    EXPECT_FALSE(game->boosterRunning);
    EXPECT_EQ(moves(), movesBefore);
    if (c.stockBefore == 1) {
        // Used up: the button now opens the shop.
        clickBooster(c.booster);
        // Gives the shop time to appear, as in the test for the empty stock.
        frames(12);
        EXPECT_EQ(childrenOfType<BoosterShopDialog>().size(), 1u);
        EXPECT_EQ(game->boosterMask, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boosters, BoosterFlowTest,
    ::testing::Values(FlowCase{"TheOnlyHammer", kHammer, 2, 4, 1}, FlowCase{"CrossBomb", kCross, 2, 4, 3},
                      FlowCase{"RainbowBomb", kRainbow, 3, 2, 2}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST_F(BoosterTest, DuringTheStrikeTouchesButtonsAndThePauseButtonChangeNothing) {
    ASSERT_NE(openWith(boardWith()), nullptr);
    freeze();
    // With no cross bombs and a stock of rainbow bombs, the two clicks below would open the shop
    // and change the armed booster if the lock did not stop them.
    setStock(kCross, 0);
    armAndTouch(kHammer, kTarget);
    ASSERT_TRUE(game->boosterRunning);
    touchCell(cell(0, 0));  // input is locked
    clickBooster(kRainbow);
    clickBooster(kCross);  // empty, but no shop either
    clickPause();
    frames(12);
    EXPECT_EQ(dialogs(), 0);
    EXPECT_EQ(game->armedBooster, kHammer);
    pastTheStrike();
    // Only the target is cleared, so the touch on cell (0, 0) neither moved the strike nor started
    // a second one.
    EXPECT_EQ(cellsInState(1), std::set<int>{kTarget});
    EXPECT_EQ(stock(kHammer), 2);
    EXPECT_EQ(stock(kRainbow), 3);
    EXPECT_EQ(game->boosterMask, nullptr);
}

TEST_F(BoosterTest, ClosingTheMaskDuringTheStrikeStillLandsIt) {
    ASSERT_NE(openWith(boardWith()), nullptr);
    freeze();
    armAndTouch(kCross, kTarget);
    ASSERT_TRUE(game->boosterRunning);
    // The key closes the mask but does not call off the strike, which still clears its cells and
    // spends its unit.
    backKey();
    frames(12);
    EXPECT_EQ(game->boosterMask, nullptr);
    EXPECT_TRUE(childrenOfType<GameSceneSettingsDialog>().empty());
    pastTheStrike();
    // A full row and a full column share one cell: 9 + 5 - 1 = 13.
    EXPECT_EQ(cellsInState(1).size(), static_cast<std::size_t>(game->boardWidth + game->boardHeight - 1));
    EXPECT_EQ(stock(kCross), 2);
    EXPECT_EQ(game->boosterMask, nullptr) << "the landing strike opens no mask";
    EXPECT_EQ(game->armedBooster, -1);
}

}  // namespace
