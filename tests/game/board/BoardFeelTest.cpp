// The board's feel is presentation only: a turn played with it gives, frame by frame, the same
// pieces (codes, states, places, scales, visibility), the same score and flags and the same
// draws of rand() as the same turn played without it; and what it shows does show (sparks,
// squash, call-outs, shake, feel sounds).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Renderer.h"
#include "game/board/BoardFeel.h"
#include "game/support/PicturedBoard.h"

namespace {

using gametest::BoardPicture;

// Plays swaps on small pictured boards and watches what the scene's feel object adds to them. One
// suite plays the same swap twice from the same random seed, the second time with the feel taken
// out, and compares the recorded frames. The other tests call the feel directly or start a
// combination, then advance frames and read back its sparks, call-outs, shake and sounds. For
// drawing, a recording renderer sets the feel's output beside that of ordinary sprites. Each
// fixture starts the board session before a test and stops it afterwards.
struct FeelCase {
    const char* name;
    BoardPicture board;
    // Cells are numbered along the rows from the top. On a board six wide, 10 and 16 are column 4
    // of rows 1 and 2, so that swap is vertical, while 14 and 15 are neighbours in row 2.
    int from, to;  // the swap
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FeelCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const FeelCase& c, std::ostream* os) { *os << c.name; }

// Each string is one row from the top, with its cells separated by spaces. A cell is a colour
// letter or a full piece code such as 1321.
BoardPicture pictured(std::vector<std::string> rows, int goalKind) {
    BoardPicture board;
    board.rows = std::move(rows);
    board.goals = {{goalKind, 30}};
    return board;
}

class BoardFeelTest : public ::testing::TestWithParam<FeelCase>, protected gametest::PicturedBoard {
protected:
    // play() calls start() again for each of its runs, so start() has to work on a session that is
    // already running.
    void SetUp() override { start(); }
    void TearDown() override { stop(); }

    /// Everything of the board the game reads, in one line per frame.
    std::string boardState() const {
        // Floats are printed with the stream's default of six significant digits, so 284.1234
        // becomes 284.123. Differences below that do not count as a change of state.
        std::ostringstream out;
        for (int i = 0; i < game->boardWidth * game->boardHeight; ++i) {
            // Every cell must have a piece object on every frame, even while pieces are being
            // cleared, as the result is used without a null check.
            const GameCoin* piece = game->getCoinById(i);
            out << piece->getType() << ',' << piece->getState() << ',' << piece->isVisible() << ','
                << piece->getPositionX() << ',' << piece->getPositionY() << ',' << piece->getScaleX() << ','
                << piece->getScaleY() << ',' << piece->getLocalZOrder() << ';';
        }
        out << game->getScoreCNT() << ',' << game->getMoveCNT() << ',' << game->inputLocked << ','
            << game->effectRunning << ',' << game->goalsComplete;
        for (const TargetNode* goal : game->goalNodes) out << ',' << goal->count;
        return out.str();
    }
    /// Plays the case's swap for five seconds; one state per frame, then the next rand() draw.
    std::vector<std::string> play(const FeelCase& c, bool withFeel) {
        start();
        // This function returns a value, and GoogleTest's ASSERT macros only work in functions
        // returning void. Hence a non-fatal check here and a plain return on the next line.
        EXPECT_NE(openPicture(c.board, 1), nullptr);
        if (!game) return {};
        if (!withFeel) {
            // Taken out of the scene and then cleared, so that no stale pointer remains. Game code
            // has to check feel for null wherever it uses it, or the second run would crash.
            game->feel->removeFromParent();
            game->feel = nullptr;
        }
        // Seeded only after the board is open and the feel is gone, so both runs start the turn at
        // the same draw whatever happened before.
        std::srand(7);
        std::vector<std::string> states;
        swap(c.from, c.to);
        for (int frame = 0; frame < 300; ++frame) {
            frames(1);
            states.push_back(boardState());
        }
        // One more draw shows whether the feel took any numbers of its own. An extra draw late in
        // the turn might not change a piece within the recorded frames.
        states.push_back("rand " + std::to_string(std::rand()));
        return states;
    }
};

TEST_P(BoardFeelTest, TurnPlaysTheSameWithAndWithoutIt) {
    const FeelCase& c = GetParam();
    const std::vector<std::string> with = play(c, true);
    const std::vector<std::string> without = play(c, false);
    ASSERT_EQ(with.size(), without.size());
    // The last entry is the rand line, so the last frame is the one before it: 301 entries, with
    // frame 299 as the final state. A refused swap would make both runs equal without testing
    // anything, and this comparison rules that out.
    ASSERT_NE(with.front(), with[with.size() - 2]) << "the swap played a turn";
    for (std::size_t frame = 0; frame < with.size(); ++frame)
        ASSERT_EQ(with[frame], without[frame]) << "frame " << frame;
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits. In the first case, moving the R of cell 16 up to cell 10 completes cells 8, 9 and 10. In
// the other two, cells 14 and 15 are the two four-digit codes in the third row.
INSTANTIATE_TEST_SUITE_P(
    Turns, BoardFeelTest,
    ::testing::Values(
        // A row of three made by the swap; the refill cascades at random.
        FeelCase{"PlainMatch",
                 pictured({"R Y G B P R", "Y G R R B Y", "G B P Y R G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1101),
                 10, 16},
        // Two area bombs swapped: the big bomb and its shake.
        FeelCase{"BombPair",
                 pictured({"R Y G B P R", "Y G R B B Y", "G B 1321 1324 Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1102),
                 14, 15},
        // A colour bomb swapped with a stripe: beams, stripes firing, the shake.
        FeelCase{"ColourBombAndStripe",
                 pictured({"R Y G B P R", "Y G R B B Y", "G B 1341 1303 Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1103),
                 14, 15}),
    [](const ::testing::TestParamInfo<FeelCase>& info) { return std::string(info.param.name); });

// Separate from the fixture above, because these tests take no parameter and a parameterised
// fixture cannot be used with TEST_F.
class BoardFeelShowTest : public ::testing::Test, protected gametest::PicturedBoard {
protected:
    void SetUp() override { start(); }
    void TearDown() override { stop(); }
};

TEST_F(BoardFeelShowTest, ComboCallsOutShakesTheDrawingAndGoesBackToSleep) {
    const BoardPicture board = pictured({"R Y G B P R", "Y G R B B Y", "G B 1321 1324 Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1102);
    ASSERT_NE(openPicture(board, 1), nullptr);
    ASSERT_NE(game->feel, nullptr);
    frames(2);
    EXPECT_FALSE(game->feel->isAwake()) << "nothing happens on a resting board";
    // Taken before the swap, to be compared with the cell's place after the shake has been seen.
    const pe::Vec2 bomb = game->getCoinById(14)->getPosition();
    swap(14, 15);
    // The call-out and the shake need not show on the same frame, so each is remembered once seen.
    // The loop ends when both have appeared or after one second.
    bool calledOut = false, shook = false;
    for (int frame = 0; frame < 60 && !(calledOut && shook); ++frame) {
        frames(1);
        calledOut = calledOut || game->feel->calloutShown() == "Kaboom!";
        // The offset may pass through zero on one axis while shaking, so movement on either axis
        // counts.
        const pe::Vec2 offset = game->feel->shakeOffset();
        shook = shook || offset.x != 0.f || offset.y != 0.f;
    }
    EXPECT_TRUE(calledOut);
    EXPECT_TRUE(shook);
    EXPECT_EQ(game->getCoinPos(14), bomb) << "the cells stay where they are";
    // Eight seconds leave time for the cascades to finish and the last effects to run out.
    frames(60 * 8);
    EXPECT_FALSE(game->feel->isAwake()) << "asleep again once the board rests";
}

TEST_F(BoardFeelShowTest, AClearOfMorePiecesThanTheSparkPoolHoldsShowsTheNewestSparks) {
    const BoardPicture board = pictured({"R Y G B P R", "Y G R B B Y", "G B P R Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1101);
    ASSERT_NE(openPicture(board, 1), nullptr);
    BoardFeel* feel = game->feel;
    ASSERT_NE(feel, nullptr);
    // Twelve pieces of eight sparks, far apart: the pool holds the last nine.
    constexpr int kPieces = 12;
    // Pieces lie 1000 apart, and a spark counts for a piece within 100 of it, so no spark can be
    // counted for two pieces.
    const auto at = [](int k) { return pe::Vec2(1000.f * float(k + 1), 0.f); };
    // Twelve pieces ask for 12 * 8 = 96 sparks in a single frame, more than the pool has room for.
    for (int k = 0; k < kPieces; ++k) feel->pieceCleared(1101, at(k));
    frames(1);
    std::vector<int> sparksNear(kPieces, 0);
    const std::vector<BoardFeel::SparkShown> shown = feel->sparksShown();
    for (const BoardFeel::SparkShown& spark : shown)
        for (int k = 0; k < kPieces; ++k)
            if (std::abs(spark.at.x - at(k).x) < 100.f) ++sparksNear[std::size_t(k)];
    EXPECT_EQ(shown.size(), std::size_t(BoardFeel::kSparks));
    // With room for nine pieces, the first 12 - 9 = 3 have lost all their sparks, and pieces 3 to
    // 11 keep their full eight. Sparks are replaced strictly from the oldest, so no piece is left
    // with part of its burst.
    for (int k = 0; k < kPieces; ++k)
        EXPECT_EQ(sparksNear[std::size_t(k)], k < kPieces - BoardFeel::kSparks / BoardFeel::kSparksPerPiece
                                                  ? 0
                                                  : BoardFeel::kSparksPerPiece)
            << "piece " << k;
    // A piece clearing a little later, while those sparks still fly, takes over the oldest.
    frames(10);
    const pe::Vec2 later = at(kPieces);
    feel->pieceCleared(1101, later);
    frames(1);
    const std::vector<BoardFeel::SparkShown> after = feel->sparksShown();
    EXPECT_EQ(after.size(), std::size_t(BoardFeel::kSparks));
    // Works on the second snapshot, so it has to be defined after that snapshot is taken.
    const auto near = [&](pe::Vec2 piece) {
        return std::count_if(after.begin(), after.end(),
                             [&](const BoardFeel::SparkShown& spark) { return std::abs(spark.at.x - piece.x) < 100.f; });
    };
    EXPECT_EQ(near(later), BoardFeel::kSparksPerPiece);
    // This is piece 3, the earliest that still had sparks. The newcomer needs eight places and
    // takes exactly that piece's, while piece 11 keeps all of its own.
    EXPECT_EQ(near(at(kPieces - BoardFeel::kSparks / BoardFeel::kSparksPerPiece)), 0) << "the oldest shown";
    EXPECT_EQ(near(at(kPieces - 1)), BoardFeel::kSparksPerPiece);
}

TEST_F(BoardFeelShowTest, SparksFlyApartFadeAndGoOutAndTheFeelSleeps) {
    const BoardPicture board = pictured({"R Y G B P R", "Y G R B B Y", "G B P R Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1101);
    ASSERT_NE(openPicture(board, 1), nullptr);
    BoardFeel* feel = game->feel;
    ASSERT_NE(feel, nullptr);
    frames(2);
    const float scale = game->coinScale;
    const pe::Vec2 at(5000.f, 0.f);
    feel->pieceCleared(1101, at);
    frames(1);
    const std::vector<BoardFeel::SparkShown> sparks = feel->sparksShown();
    ASSERT_EQ(sparks.size(), std::size_t(BoardFeel::kSparksPerPiece));
    // Just out from the piece, one in each eighth of the circle.
    std::set<long> eighths;
    for (const BoardFeel::SparkShown& spark : sparks) {
        const pe::Vec2 d = spark.at - at;
        EXPECT_LT(d.length(), 20.f * scale);
        // The angle is divided by an eighth of a turn and rounded, giving -4 to 4. Adding 8 and
        // taking the remainder folds this into 0 to 7: straight down is -2 and becomes 6, and -4
        // and 4 both become 4.
        eighths.insert((std::lround(std::atan2(d.y, d.x) / (2.f * pe::kPi / 8.f)) + 8) % 8);
    }
    // Eight sparks in eight different sectors means that none is empty and none is shared.
    EXPECT_EQ(eighths.size(), sparks.size());
    frames(6);
    const std::vector<BoardFeel::SparkShown> later = feel->sparksShown();
    // The loop compares sparks by index, so none may have gone out in these six frames and the
    // order must be the same in both snapshots.
    ASSERT_EQ(later.size(), sparks.size());
    for (std::size_t k = 0; k < sparks.size(); ++k) {
        EXPECT_GT((later[k].at - at).length(), (sparks[k].at - at).length() + 5.f * scale) << "spark " << k << " flies out";
        EXPECT_LT(later[k].opacity, 255) << "spark " << k << " fades";
        EXPECT_LT(later[k].scale, sparks[k].scale) << "spark " << k << " shrinks";
    }
    // Each spark has its own random size and life: no two of the burst shrink alike.
    std::set<float> scales;
    // Equal scales would fall together in the set, so a full-sized set shows that they all differ.
    for (const BoardFeel::SparkShown& spark : later) scales.insert(spark.scale);
    EXPECT_EQ(scales.size(), later.size());
    // More sparks than the pool holds, taking over the ones going: all go out, and the feel sleeps.
    for (int k = 0; k < 12; ++k) feel->pieceCleared(1101, pe::Vec2(1000.f * float(k + 1), 0.f));
    frames(1);
    EXPECT_EQ(feel->sparksShown().size(), std::size_t(BoardFeel::kSparks));
    // One second is longer than any spark lives, including those that took over places still in
    // use.
    frames(60);
    EXPECT_TRUE(feel->sparksShown().empty());
    EXPECT_FALSE(feel->isAwake());
}

/// Keeps the textured draws.
class QuadRecorder : public pe::Renderer {
public:
    // One recorded call. The texture is kept as a bare address, not owned, so it must outlive the
    // recorder, and comparing two quads checks that they use the same texture object.
    struct Quad {
        const pe::Texture* texture;
        pe::Rect rect;
        pe::Size size;
        pe::AffineTransform toWorld;
        pe::Color4B tint;
    };
    void drawTexture(const pe::Texture& texture, const pe::Rect& sourceRect, const pe::Size& quadSize,
                     const pe::AffineTransform& quadToWorld, pe::Color4B tint) override {
        quads.push_back({&texture, sourceRect, quadSize, quadToWorld, tint});
    }
    // Fills and clips are ignored, so only textured quads enter the comparison.
    void fillRect(const pe::Rect&, const pe::AffineTransform&, pe::Color4B) override {}
    void pushClip(const pe::Rect&) override {}
    void popClip() override {}
    std::vector<Quad> quads;
};

TEST_F(BoardFeelShowTest, SparksDrawAsSpritesOfTheSparkPictureWould) {
    const BoardPicture board = pictured({"R Y G B P R", "Y G R B B Y", "G B P R Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1101);
    ASSERT_NE(openPicture(board, 1), nullptr);
    BoardFeel* feel = game->feel;
    ASSERT_NE(feel, nullptr);
    feel->pieceCleared(1101, pe::Vec2(300.f, 400.f));
    feel->pieceCleared(1104, pe::Vec2(500.f, 200.f));
    // By now the sparks have moved, shrunk and faded, so place, scale and opacity all differ from
    // their starting values.
    frames(9);
    // The feel's own place, opacity and colour and the parent's state are all set to values other
    // than the defaults. If any of them were left out of the drawing, the quads would differ.
    feel->setPosition(12.f, -7.f);
    feel->setOpacity(200);
    feel->setColor({250, 128, 40});
    const pe::RenderState parent{pe::AffineTransform{0.8f, 0.f, 0.f, 0.8f, 30.f, 50.f}, 230, {200, 255, 100}};
    QuadRecorder drawn;
    feel->visit(drawn, parent);

    // The same sparks as sprites, children of a node placed and tinted as the feel.
    const pe::RefPtr<pe::Node> sprites(pe::Node::create());
    sprites->setPosition(feel->getPosition());
    sprites->setOpacity(feel->getOpacity());
    sprites->setColor(feel->getColor());
    // No frame runs between the visit above and this snapshot, so the sprites are built from the
    // same spark states that were drawn.
    const std::vector<BoardFeel::SparkShown> sparks = feel->sparksShown();
    ASSERT_EQ(sparks.size(), std::size_t(2 * BoardFeel::kSparksPerPiece));
    for (const BoardFeel::SparkShown& spark : sparks) {
        pe::Sprite* sprite = pe::Sprite::create("resources/feel/spark.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(spark.at);
        sprite->setScale(spark.scale);
        sprite->setColor(spark.colour);
        sprite->setOpacity(spark.opacity);
        sprites->addChild(sprite);
    }
    QuadRecorder expected;
    sprites->visit(expected, parent);

    // The quads are paired by index, so the feel has to draw its sparks in the order in which
    // sparksShown lists them.
    ASSERT_EQ(drawn.quads.size(), expected.quads.size());
    for (std::size_t k = 0; k < drawn.quads.size(); ++k) {
        const QuadRecorder::Quad& a = drawn.quads[k];
        const QuadRecorder::Quad& b = expected.quads[k];
        EXPECT_EQ(a.texture, b.texture);
        EXPECT_EQ(a.rect, b.rect);
        EXPECT_EQ(a.size, b.size);
        // Tints must match exactly, so the feel has to combine and round colour and opacity just
        // as nested nodes do. The transforms below may differ slightly, since the same product can
        // be computed in another order.
        EXPECT_EQ(a.tint, b.tint) << "spark " << k;
        for (const auto& [x, y] : {std::pair{a.toWorld.a, b.toWorld.a}, {a.toWorld.b, b.toWorld.b}, {a.toWorld.c, b.toWorld.c},
                                  {a.toWorld.d, b.toWorld.d}, {a.toWorld.tx, b.toWorld.tx}, {a.toWorld.ty, b.toWorld.ty}})
            EXPECT_NEAR(x, y, 1e-3f) << "spark " << k;
    }
}

TEST_F(BoardFeelShowTest, CascadeNotesClimbStepByStep) {
    // Three cascade steps after a move, then the next move's first step: its note starts low again.
    const BoardPicture board = pictured({"R Y G B P R", "Y G R R B Y", "G B P R Y G", "B P Y G R B", "P R B Y G P", "Y G R P B Y"}, 1101);
    ASSERT_NE(openPicture(board, 1), nullptr);
    // The argument changes from call to call, yet each non-zero call moves on by one note, so the
    // note depends on the step and not on the size of the argument.
    game->feel->cascadeSearched(2);
    game->feel->cascadeSearched(1);
    game->feel->cascadeSearched(3);
    EXPECT_EQ(game->feel->calloutShown(), "Great!");
    game->feel->cascadeSearched(0);  // the cascade is over
    game->feel->cascadeSearched(1);
    // The whole list is compared, in the order played. Five calls give four sounds, because the
    // call with 0 plays nothing and only sends the notes back to the start.
    const std::vector<std::string> files = audio->filesOf("playEffect");
    EXPECT_EQ(files, (std::vector<std::string>{"sound/cascade_1.mp3", "sound/cascade_2.mp3", "sound/cascade_3.mp3",
                                               "sound/cascade_1.mp3"}));
}

}  // namespace
