#pragma once
// The in-level screen: the board, the heads-up display around it and the turn engine that plays
// it. One scene class whose members are grouped by concern below; each group has its own source
// file under game/board/ (BoardModel.cpp, Construction.cpp, Hud.cpp, LevelEnd.cpp, FrameLoop.cpp,
// Touch.cpp, Matching.cpp, ...).
//
// All game state of a level lives here. Turn-state members carry their level-start values as
// initialisers; ReadJson puts them back through resetTurnState() (Construction.cpp), so a member
// added to a turn-state group is added there too.
//
// Cells are numbered from 0, row by row from the top, left to right: index = row x boardWidth +
// column. Positions are design units (720 x 1280, y up).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/board/GameCoin.h"
#include "game/board/MySpine.h"
#include "game/board/TargetNode.h"
#include "game/board/TileCodes.h"
#include "game/level/Level.h"
#include "game/shell/ScaledLayer.h"

class BoardFeel;

namespace pe {
class Button;
class Text;
}  // namespace pe

/// Where the board sits for one board size and screen class.
struct BoardGeometry {
    int boardTop = 1000;    // y of the board's top edge
    float coinScale = 1.f;  // scale of every piece sprite
    int cellSize = 76;      // cell pitch

    bool operator==(const BoardGeometry&) const = default;
};

class GameScene : public pro::ScaledLayer {
public:
    // ============================================================================================
    // Board model (BoardModel.cpp)
    // ============================================================================================

    /// Z-orders of the board layers inside the scene.
    static constexpr int kPieceZ = 5;
    static constexpr int kIceCakeZ = 0;
    static constexpr int kUnderlayZ = 1;  // cake, white stone, snow, belt
    static constexpr int kOverlayZ = 9;   // glass, grease at load
    static constexpr int kSelectTileZ = 0;
    /// Screen class above which the tall-screen cell sizes apply ("devResolution").
    static constexpr int kTallScreenResolution = 2000;

    /// The board size table, then the tall-screen rule when `devResolution` > 2000.
    static BoardGeometry geometryFor(int boardWidth, int boardHeight, int devResolution);

    /// Centre of cell i (no check of i). Inline: asked for every piece that moves or clears.
    pe::Vec2 getCoinPos(int i) const {
        // Column 0's x: the board is centred on the window, between two columns when even.
        const int x0 = boardWidth % 2 != 0 ? winWidth / 2 + (-(boardWidth - 1) / 2) * cellSize
                                            : winWidth / 2 + (-boardWidth / 2) * cellSize + cellSize / 2;
        const int y0 = boardTop - cellSize / 2;
        return {static_cast<float>(x0 + cellSize * (i % boardWidth)),
                static_cast<float>(y0 - cellSize * (i / boardWidth))};
    }
    /// Element i of coinList (no bounds check).
    GameCoin* getCoinById(int i) const { return coinList[static_cast<std::size_t>(i)]; }
    /// A board sprite of `code` at `position`, added to the scene at z-order 0 (callers set the
    /// layer's z-order). Never null: a missing picture leaves a coin that draws nothing but keeps
    /// a cell-sized box, so the board stays whole.
    GameCoin* createGameCoin(const pe::Vec2& position, int code, int state, int index);
    /// Re-dresses `coin` as `code` in place (-1: a random plain piece 1101-1105).
    void setNewCoin(GameCoin* coin, int code);
    /// Empties the selection, zeroes selectCount, touchedCell = -1.
    void resetGameInfo();
    /// The asset path of a code's picture, "candy/%i.png".
    static std::string coinPicture(int code);
    /// The texture cache's picture of a code (null when it has none), asked of the cache once
    /// per code: pieces are re-dressed by the dozen in a frame. Inline: the plain pieces (nearly
    /// every refill) are found by their offset once their picture is known.
    pe::Texture* coinTexture(int code) {
        const std::size_t plain = static_cast<unsigned>(code) - static_cast<unsigned>(tile::kFirstPlain);
        if (plain < plainTextures.size() && plainTextures[plain]) [[likely]]
            return plainTextures[plain];
        return findCoinTexture(code);
    }
    pe::Texture* findCoinTexture(int code);  // coinTexture's first request of a code
    std::unordered_map<int, pe::RefPtr<pe::Texture>> coinTextures;
    // coinTextures' pictures of the plain codes, by their offset from kFirstPlain, once found.
    std::array<pe::Texture*, tile::kLastPlain - tile::kFirstPlain + 1> plainTextures{};

    pe::RefPtr<Level> level;  // the level being played, held until the scene is destroyed
    int boardWidth = 0;
    int boardHeight = 0;
    int winWidth = 720;
    int winHeight = 1280;
    int cellSize = 76;
    int boardTop = 1000;
    float coinScale = 1.0f;
    pe::RefVector<GameCoin> coinList;          // piece layer, one per cell in index order
    CoinStateCount pieceStates;                // the states of coinList's pieces, counted
    pe::RefVector<SelectHighlight> selectTileList;  // one hidden highlight per cell
    int selectTilesShown = 0;                        // how many of them show
    pe::RefVector<GameCoin> selectList;        // the current selection of pieces
    pe::RefVector<GameCoin> effCoinList;       // 81 hidden effect pieces (code 100)
    pe::RefVector<pe::Label> markLabelList;    // 81 hidden score labels
    pe::RefVector<GameCoin> cakeList;
    pe::RefVector<GameCoin> whiteStoneList;
    pe::RefVector<GameCoin> glassList;
    pe::RefVector<GameCoin> greaseList;
    pe::RefVector<GameCoin> snowList;
    pe::RefVector<GameCoin> iceCakeList;
    std::vector<int> greaseCells;       // cell of each grease sprite, parallel to greaseList
    std::vector<int> devilCells;        // cells whose piece was a green devil at load
    std::vector<int> beltCodes;         // per cell: belt code 1146-1156 or 0
    std::vector<int> topHoleCodes;      // the level's 9 "topHole" entries
    std::vector<int> columnTopCell;     // per column: top-most cell with a code > 1100, or -1
    std::vector<int> columnBottomCell;  // per column: bottom-most such cell, or -1
    std::vector<int> levelFeatures;     // 8 entries, -1 off, 1 on (see Construction.cpp)
    pe::RefPtr<GameCoin> hammerCoin;      // hidden auxiliary piece hosting booster strikes
    pe::RefPtr<GameCoin> moveNoticeCoin;  // hosts the five-moves-left notice

    // ============================================================================================
    // Construction (Construction.cpp)
    // ============================================================================================

    /// ReadJson, then touchedCell = -1. Once, when the scene is set up.
    void initGameCoin();
    /// Builds the board of `level`: geometry, pieces and layers, goal row, tiles, frame.
    void ReadJson();
    /// The starting code for cell i whose file code is b, redrawn so that no run of three
    /// along the row, down the column, or 2 x 2 square is ready-made.
    int isSameType(int i, int b);
    /// A map tile of one cell, its lower-left corner at (x, y); darker for even n.
    pe::LayerColor* getMaptile(int x, int y, int n);
    /// Fills columnBottomCell and columnTopCell and draws the column marks.
    void getInfoBoard();
    /// The turn state of the turn engine, specials and blockers back to level-start values.
    void resetTurnState();
    /// For every board cell, the position of its record in the level's 81 cells.
    static std::vector<int> makeBoardMap(const Level& level);

    // ============================================================================================
    // Heads-up display (Hud.cpp)
    // ============================================================================================

    /// A scene holding a set-up GameScene for the level manager's current level, or null (with
    /// a log line) when the level cannot be shown; callers then stay where they are.
    static pe::Scene* createScene();
    /// The set-up: layout, counters, board, listeners, per-frame update.
    bool init() override;
    /// Shows the banner once the entry transition has ended.
    void onEnterTransitionDidFinish() override;

    /// Booster counts from the profile into boosterCountLabels.
    void setActNumfromData();
    /// Draws the frame around the board (and around holes) into tileLayer.
    void drawLine();
    /// One frame piece at `corner` (1 top-left .. 4 bottom-left) of `cell`; kind 0 the outer
    /// corner piece, 1 the horizontal edge at the top corners and the vertical edge at the
    /// bottom ones, 2 the other edge.
    void drawLineWork(int corner, int kind, int cell);
    /// A stud over a concave corner of the frame, where two edges cross: its centre (the middle
    /// of the bend, layer space) and the radius of its disc.
    struct FrameJoint {
        pe::Vec2 centre;
        float radius = 0.f;
    };
    /// One joint per concave corner: a corner of a cell whose two neighbours along that
    /// corner's edges are on the board while the cell across the corner is a hole.
    std::vector<FrameJoint> frameJoints() const;
    /// Adds to tileLayer, over the frame, an unscaled cap on each outer corner (the bar at the
    /// edges' offsets, covering the scaled corner piece) and a stud on each joint (FrameCaps.cpp).
    void drawFrameCaps();
    /// Whether the frame counts the cell at (row, column): on the board and not a hole.
    bool frameCellCounts(int row, int column) const;
    pe::RefVector<TargetNode>& return_tarArry() { return goalNodes; }

    /// Goal display x in the goal row for goal k of n (1..4), and its scale.
    static float goalRowX(int k, int n);
    static float goalRowScale(int n);

    pe::Node* mainUi = nullptr;  // root of "ui/GameSceneMain.csb" (child of the scene)
    std::array<pe::Sprite*, 3> starMarks{};  // "markstar_0".."markstar_2"
    pe::Node* starBar = nullptr;             // "markbar": its horizontal scale shows the progress
    pe::Text* scoreLabel = nullptr;          // "scoreCnt": the score is its text
    pe::Text* moveLabel = nullptr;           // "moveCnt": the moves left are its text
    std::array<pe::Text*, 3> boosterCountLabels{};  // "burstCnt" of "burstbut_1".."burstbut_3"
    pe::Layer* tileLayer = nullptr;          // map tiles and board frame; draws nothing itself
    // Drawing: the board's frame, measured from the tile layer's pieces (re-measured when their
    // number changes), and in world space for the clipped children of the frame being drawn.
    pe::Rect boardClipLocal;
    std::size_t boardClipPieces = 0;
    pe::Rect boardClipWorld;
    pe::RefVector<TargetNode> goalNodes;     // one goal display per goal, in goal order

    // ============================================================================================
    // Level end (LevelEnd.cpp)
    // ============================================================================================

    /// The moves left / the score: the leading decimal number of the label's text, 0 if none.
    int getMoveCNT() const;
    int getScoreCNT() const;
    void increaseScoreCNT(int points);
    /// Adds points to the score without writing the label yet: a clear awards every piece
    /// separately, and laying the label's text out again for each costs more than the whole
    /// frame's logic. getScoreCNT counts the points at once; flushScoreLabel writes the label
    /// (the frame procedure at its start and end, and before the scene is drawn). Returns the
    /// score with the points (getScoreCNT from now on; 0 without a score label).
    int addScoreLater(int points);
    void flushScoreLabel();
    void visit(pe::Renderer& renderer, const pe::RenderState& parentState) override;
    /// Drawing: pieces, effect pieces (beams, bursts, the hammer) and score pop-ups are drawn
    /// inside the board's frame, so that nothing of the board spills over the heads-up display
    /// and the booster bar; pieces flying to a goal counter, the move notice and everything
    /// else are drawn unclipped.
    const pe::Rect* getChildClip(const pe::Node& child, const pe::RenderState& state) override;
    /// The board's frame in this layer's space: the bounds of the map tiles and frame pieces
    /// (empty before the board is built).
    pe::Rect boardFrameBounds() const;
    /// Takes one move off the counter.
    void decreaseMoveCNT();
    /// Shows the level success dialog (scheduled after the level-complete animation).
    void callComplteUI(float dt);
    void showOutOfMovesDialog();
    void showPauseDialog();
    /// Back to the level map / to the next level / on with five more moves.
    void work_home();
    void work_next();
    void work_more();
    /// Key releases on the scene: the back key closes the booster mask or pauses.
    void onKeyReleased(pe::KeyCode key, pe::Event* event);

    bool movesExhausted = false;  // a move was taken with none left
    // The score with the points not written yet, and the label's text it was counted from: a
    // text written by anyone else since then wins over the pending points.
    bool scorePending = false;
    int pendingScore = 0;
    std::string pendingScoreBase;

    // ============================================================================================
    // Frame loop (FrameLoop.cpp)
    // ============================================================================================

    /// The frame procedure.
    void update(float dt) override;
    /// The frame procedure's steps, in their order (update runs them).
    void revealEnteringPieces();
    void finishMatchRecords();
    /// `waiting`: a piece moves or an empty cell can still fill (false: not known yet). A step
    /// that finds it returns at once and changes nothing, so it holds for the next step, which
    /// then need not search the board again (the move check, which may first call off a
    /// reshuffle and so stop its pieces, asks again after doing so).
    void runSettleCheck(float dt, bool& waiting);
    /// The move check and the hint timer; false when the frame procedure stops there.
    bool runMoveCheck(float dt, bool& waiting);
    /// The blocker pass; false when the frame procedure stops there.
    bool runBlockerPass(bool& waiting);
    void runDropStep();
    void runEndCheck(float dt);
    /// The two starters of the end-of-level bonus: after the goals are met, and after each
    /// settle while the bonus is on.
    void startFirstBonusPhase();
    void startSecondBonusPhase();
    /// The rainbow over the board, then the success dialog.
    void playLevelComplete();
    /// The notice shown while the board is reshuffled.
    void showShuffleAlert();

    /// Board queries; they change nothing.
    bool isThereMovingCoin() const;  // a piece is moving (3) or selected (2)
    /// An empty cell that falls or slides can still fill.
    bool isThereEmptyCoin() const;
    /// The same for one column, answering false at a cell of a pending match record.
    bool isThereEmptyCoinOne(int column) const;
    /// New pieces must enter at the top of the column.
    bool isThereAddNewCoin(int column) const;
    /// The cell's content cannot fall, slide or be swapped (holes, fixed blockers, glass,
    /// grease). Inline: the drop step and the empty-cell searches ask it of cell after cell.
    bool isFixedCell(int cell) const {
        return isFixedCode(getCoinById(cell)->getType()) || isThereGrease(cell) != -1 || isCheckinGlass(cell) != -1;
    }
    /// The part of isFixedCell a piece's code decides: a hole or a fixed blocker.
    static bool isFixedCode(int code) { return code == tile::kHole || tile::isFixedPiece(code); }
    bool possibleMoving_black(int cell) const { return !isFixedCell(cell); }
    /// The cell or a cell above it in its column is fixed.
    bool isThereUnpossibleMoving_black(int cell) const;
    /// A match record whose piece is not placed yet.
    bool isPendingRecord(std::size_t record) const;
    /// An effect piece is in the air: flying to a goal counter, or a butterfly.
    bool isPieceInTheAir() const;
    /// The game waits for the player: nothing moves, converges, fires or flies, no cell waits
    /// for a piece and input is unlocked.
    bool isWaitingForPlayer() const;

    bool inputLocked = false;
    bool levelEnding = false;
    bool noMoveYet = true;
    bool boardRefilled = false;
    float settleTime = 0.f;
    bool blockerPassDone = false;
    bool blockerStepActive = false;
    int blockerStepCount = 0;
    int dropColumn = 0;
    bool dropPending = false;
    float moveCheckTime = 0.f;
    float hintIdleTime = 0.f;
    float endCheckTime = 0.f;
    float endCheckDelay = 0.1f;
    float zeroMovesTime = 0.f;
    bool goalsComplete = false;
    bool completionShown = false;
    bool outOfMovesShown = false;
    bool bonusMode = false;
    bool bonusFlight = false;

    // ============================================================================================
    // Touch (Touch.cpp)
    // ============================================================================================

    bool onTouchBegan(pe::Touch* touch, pe::Event* event);
    void onTouchMoved(pe::Touch* touch, pe::Event* event);
    void onTouchEnded(pe::Touch* touch, pe::Event* event);
    /// The cell of the first piece whose bounding box holds `point` (layer space), or -1.
    int checkPushGameCoin(const pe::Vec2& point) const;
    /// `point` is still inside the touched piece.
    bool inLastCoin(const pe::Vec2& point) const;
    /// 0 left, 1 right, 2 up, 3 down: the first neighbour of touchedCell holding `point`; -1.
    int checkAdjacentCoin(const pe::Vec2& point) const;
    /// Starts the move of touched cell a with neighbour b; false when either is negative.
    bool checkTwoCoin(int a, int b);
    /// Animates the exchange of the pieces on a and b (kind 1 a swap, 3 the swap back).
    void TwochangeCoin(int a, int b, int kind);
    /// End of a swap: match or swap back.
    void TwochangeCoindone(GameCoin* pieceA, GameCoin* pieceB, int a, int b);

    int touchedCell = -1;
    bool touchArmed = false;
    int swapDirection = -1;  // 0 left, 1 right, 2 up, 3 down, -1 none

    // ============================================================================================
    // Matching (Matching.cpp)
    // ============================================================================================

    /// The colour a code matches with. Codes outside the bands of chained pieces, special pieces
    /// and monkeys are their own colour; the test is inline, the search of the bands not.
    static int remarkType(int code) {
        return code < tile::kFirstChained || code > tile::kLastMonkey ? code : remarkBand(code);
    }
    static int remarkBand(int code);
    /// Match examination of `cell` holding `code` (context 1; 705 for combinations): fills the
    /// arms, clears plain runs, records special-piece matches. Returns the shape, 0 for none.
    int checkinOtherPlace(int code, int cell, int context);
    int checkinOtherPlaceTwoAct(int code, int cell, int a, int b, int c);
    /// What a match becomes: shape 0 selects, 1 line of four, 7 line of five, 6 L or T, 2..5 the
    /// square with its diagonal cell `param` (param otherwise 0 vertical, 1 horizontal).
    void calcpart(int param, const pe::Vec2& centrePos, int shape, GameCoin* centrePiece, int newCode, int context);
    /// The cascade search of the whole board; sets cascadeMatchCount.
    void checkDelCoinAll_2(float dt);
    /// Fills crossCells: cells on both a vertical and a horizontal run (or a run and a square).
    void checkSameProc();
    /// Cells of the cell's colour above plus below / left plus right, under the arm rule.
    int VChain(int cell) const;
    int HChain(int cell) const;
    /// The arm rule: the cell's piece has `colour`, rests, shows, has no glass or grease over it.
    bool isRunCell(int cell, int colour) const;
    /// The cell belongs to a match record (its cells or its centre).
    bool isInMatchRecord(int cell) const;
    /// Brings the cascade search's table up to the board as it stands (see RunTable). It holds
    /// until a piece changes.
    void fillRunTables();
    /// fillRunTables reading again only rows 0 to lastRow: mayMatchByRunTables then holds for
    /// rows 0 to lastRow - 2 (what a run of three or a square through them reaches); the rows
    /// below are read at the next fill.
    void fillRunTablesDownTo(int lastRow);
    /// By the table: whether checkinOtherPlace could find a match on `cell`.
    bool mayMatchByRunTables(int cell) const;
    /// checkButterfly by the table.
    bool tableSquare(int cell) const;

    std::vector<int> runUp, runDown, runLeft, runRight;  // run arms, nearest cell first
    std::vector<int> actCounters;                        // pending match records: pieces still to arrive
    std::vector<std::vector<int>> actRecords;            // cells, centre, white-stone flag, new code
    bool cascadeCheckRunning = false;
    int cascadeMatchCount = 0;
    std::vector<int> crossCells;
    /// One bit per cell of a board of at most 9 x 9: cell (row, column) is bit row x 10 + column,
    /// so a shift by one moves along a row without crossing into the next (column 9 stays clear)
    /// and a shift by kRunStride moves down a column.
    __extension__ using RunBits = unsigned __int128;
    static constexpr int kRunStride = 10;
    /// A cell of the cascade search's table: the code of its piece and what the table keeps of
    /// it, each flag also a bit of the table's mask of that name (its state, visibility, glass
    /// and grease are the table's keys and masks).
    struct RunCell {
        int code = 0;
        int colour = 0;
        bool skipped = false;     // a hole or blocker: the cascade search passes it by
        bool matchable = false;   // its colour matches at all (not a colour bomb, cat or cream)
        bool squareCode = false;  // of a code that may take part in a square (neverInSquare)
        bool sameColourAcross = false, sameColourDown = false;  // as the neighbour right of it, below it

        bool operator==(const RunCell&) const = default;
    };
    /// The cells, and as bit masks (RunBits) what the search asks of them. The cells that changed
    /// set their own bits again and their colour pairs with their neighbours; the runs and the
    /// cells that may match (and tableSquares) are then a few operations on the whole board's masks.
    struct RunTable {
        std::vector<RunCell> cells;
        /// Each cell's piece code and state as one number, and its visibility, as last read: the
        /// cells that did not change are passed by at a glance.
        std::vector<std::uint64_t> pieceKeys;
        std::vector<std::uint8_t> visibleKeys;
        int width = 0;  // the board width the cells were read for
        // The cells' own facts (resting, visible and RunCell's flags) and their cover.
        RunBits visible = 0, resting = 0, skipped = 0, matchable = 0, squareCode = 0;
        RunBits covered = 0, glass = 0;  // glass or grease on the cell; glass on it
        RunBits sameColourAcross = 0;    // the cell and the one to its right share a colour
        RunBits sameColourDown = 0;      // the cell and the one below share a colour
        // Worked out from the above at each fill that changed any.
        RunBits moving = 0;                    // a run cell but for its rest: checkSameProc asks the pieces
        RunBits acrossRuns = 0, downRuns = 0;  // in a run of three or more along the row, the column
        RunBits mayMatch = 0;                  // mayMatchByRunTables
        bool operator==(const RunTable&) const = default;
    };
    RunTable runTable;  // brought up to date by fillRunTables
    /// tableSquare for every cell: a mask of the board.
    RunBits tableSquares() const;

    // ============================================================================================
    // Clearing (Clearing.cpp)
    // ============================================================================================

    /// Clears the selected piece on `cell` (marker 0, or 300 when every selected piece carries a
    /// mouse); scores 10 x marker + 10.
    void DelCoin(int cell, int marker);
    /// A single-cell hit: blockers first, else the ordinary clear.
    void DelSingleCoin(int cell);
    /// An effect hit; creditMarker goes to toTarget, clearMarker to DelCoin.
    void DelTargetWork(int cell, int creditMarker, int clearMarker);
    /// Goal credit of `cell`: -1 credit, 0 paint then credit, 101 paint only, 102 credit without
    /// painting (ends at a cake), 10 grease.
    void toTarget(int cell, int marker);
    /// The removal effect of the cell's blocker.
    void workDeletingCoinEff(int cell);
    /// Flies an effect piece to goal display `goalNode` (position `goalIndex` of goalNodes).
    void flyTarEffCoin(GameCoin* piece, TargetNode* goalNode, int goalIndex);
    /// End of a goal flight: the counter drops by one.
    void tarcoinMoveDone(GameCoin* piece, int goalIndex);
    /// The piece carries a mouse marker (a child tagged 1614).
    static bool hasMouse(const GameCoin* piece);

    bool goalFlightActive = false;  // an effect piece is flying to a goal counter
    bool hammerStrike = false;      // the next clear paints a white stone (hammer)

    // ============================================================================================
    // Gravity (Gravity.cpp)
    // ============================================================================================

    /// One fall step for every column.
    void moveUpDeadCoin_black(float dt);
    /// The piece on `cell` and the empty coin on `target` exchange places; the piece moves.
    void changeCoin_black(int cell, int target, int kind);
    /// kind 100: a 0.15 s slide; otherwise a fall at 755 units/s with its bounce.
    void moveCoin_black(GameCoin* piece, const pe::Vec2& target, bool eased, int kind);
    /// The fall-and-bounce `piece` keeps (plain or eased), made on first use.
    FallAndBounce& keptFall(GameCoin* piece, bool eased);
    /// Makes the kept falls of the board's pieces ahead of play (the board is built).
    void prepareFalls();
    void coinMoveDone_black(GameCoin* piece);
    /// Refills the top run of every column.
    void addNewCoin_black(float dt);
    void addNewCoinAction_black();
    /// The combination swap move.
    void changeCoin(int a, int b, int code);
    void moveCoin(GameCoin* piece, const pe::Vec2& target, int value, int code);
    void coinMoveDone(GameCoin* piece, int value, int code);

    int dropsInFlight = 0;
    std::array<int, 10> newPieceCount{};  // per column: pieces made by the last refill
    std::array<int, 10> holesAbove{};     // per column: holes above the first resting piece

    // ============================================================================================
    // Settling (Settling.cpp)
    // ============================================================================================

    /// One settling pass over the board.
    void checkDropforBlack();
    /// The settling rule for the piece on one cell.
    void checkDropforBlackbyOne(int cell);
    /// The rule itself; true when the piece started a move.
    bool settlePiece(int cell);

    // ============================================================================================
    // Hints (Hints.cpp)
    // ============================================================================================

    /// Tag of a piece while the hint bounces it.
    static constexpr int kHintTag = -12100;

    /// True when the player has a move. With `show` it also fills hintCells (the piece to move
    /// first) and bounces those pieces, unless a special effect is running.
    bool workforHint(bool show);
    /// The piece on `cell` may be swapped: not empty, not a blocker or cream, no glass or grease.
    bool possibleMoving(int cell) const;
    /// The shape a piece of `code` would make on `cell` (checkinOtherPlace's values, 0 none);
    /// fills the run arms and changes nothing else. `flag` is not read.
    int getHinfInfo(int code, int cell, int flag);
    /// Stops the hint: the pieces of hintCells and every piece still bouncing go back to their
    /// cells' centres.
    void stopHint();
    /// End of one piece's bounce.
    void HintMoveDone(GameCoin* piece);
    /// The reshuffle: pairs the movable pieces at random, shakes them and schedules the exchange.
    void workforHintNewly();
    /// The exchange of the shuffled pairs (0.15 s slides).
    void changeCoinforHint(float dt);
    /// The reshuffle has ended: clears shuffling, sets reshuffleDone.
    void changeCoinforHintDone(float dt);

    /// Reshuffles in a row that may leave the board without a move; the next one also recolours
    /// the plain pieces so that a move exists.
    static constexpr int kReshufflesBeforeRedraw = 3;

    /// A reshuffle may not start or go on: the goals are met or the level is ending.
    bool reshuffleMustStop() const;
    /// Stops a reshuffle under way: its exchange and end are cancelled and the shaken pieces that
    /// still rest go back onto their cells. Pieces other work has taken over are left alone.
    void cancelReshuffle();
    /// The shaken piece on `cell` still rests there, free to be exchanged.
    bool shakenPieceRests(int cell) const;
    /// Puts the piece on `cell` back on its cell's centre when it rests (ends its shake).
    void settleShakenPiece(int cell);

    /// A way to make a move by recolouring: the piece to move and the two cells of the line it
    /// would complete all get one colour (`colour`, or any when 0).
    struct RedrawPlan {
        int piece;
        int armA;
        int armB;
        int colour;
    };
    /// The piece on `cell` may be recoloured: a resting plain piece, not fixed, without a mouse.
    bool isRedrawable(int cell) const;
    /// Every way recolouring the plain pieces can make a move; empty when none can.
    std::vector<RedrawPlan> redrawPlans() const;
    /// Three in a line or a 2 x 2 square of one colour stands on the board.
    bool hasReadyMadeRun() const;
    /// Recolours the plain pieces at random along one plan, preferring a board without a
    /// ready-made run; false (nothing changed) when no plan exists.
    bool redrawForMove();
    /// No exchange or recolouring can ever make a move: the moves are taken away, so the level
    /// ends through the out-of-moves dialog, which offers no more moves.
    void endWithoutPossibleMove();

    std::vector<int> hintCells;  // cells of the last move found; the first is the piece to move
    bool shuffling = false;
    bool reshuffleDone = false;
    std::vector<int> shuffleFirst, shuffleSecond;
    int reshufflesInARow = 0;     // reshuffles started since a move was last found
    bool noMovePossible = false;  // the board can never have a move (endWithoutPossibleMove)

    // ============================================================================================
    // Specials (Specials.cpp)
    // ============================================================================================

    /// 0 hole, 1 plain, 2 row stripe, 3 column stripe, 4 area bomb, 5 butterfly, 6 colour bomb,
    /// 7 anything else. Here in the header: a cleared piece is asked several times.
    static int getStateforAct(const GameCoin* piece) {
        if (!piece) return 7;
        const int code = piece->getType();
        if (code == tile::kHole) return 0;
        if (tile::isPlain(code)) return 1;
        if (tile::isRowStripe(code)) return 2;
        if (tile::isColumnStripe(code)) return 3;
        if (tile::isAreaBomb(code)) return 4;
        if (tile::isButterfly(code)) return 5;
        if (code == tile::kColourBomb) return 6;
        return 7;
    }
    /// Queues actCell and, ahead of time, every special piece its pattern reaches.
    void ActionSingleFunc(float dt);
    bool isAtactionArry(int cell) const;
    /// Runs the activation queue.
    void procActWork();
    /// Fires the next queue entry.
    void SimpleAction(float dt);
    void action_1301(int cell);
    void action_1311(int cell);
    void action_1321(int cell);
    void multiActDrop(float dt);
    /// One cell of a pattern sweep: own cells `own1`, `own2`; the creation-centre test before
    /// the special test when `centreFirst`.
    void sweepCell(int cell, int own1, int own2, int distance, bool centreFirst);
    /// The cell is the centre of one of the first actCounters.size() records.
    bool isCreationCentre(int cell) const;
    void clearSelectCoinAct();
    void clearSelectCoin();
    void resetSelectMask();
    void addSelectCoins(int cell);
    /// Gathers matched `cell` into the centre of record `recordNumber` (1-based).
    void addSelectCoinsAct(int cell, const pe::Vec2& centrePos, GameCoin* centrePiece, int newCode, int isCentre,
                           int recordNumber);
    void setActMoveDone(GameCoin* piece, int newCode, int isCentre, int recordNumber);
    /// Places the new special piece of record `record` (0-based).
    void createActDone(int record);

    std::vector<int> actQueue;  // activation queue, first in first out
    int actCell = -1;
    bool effectRunning = false;
    int selectCount = 0;

    // ============================================================================================
    // Combinations (Combinations.cpp)
    // ============================================================================================

    /// Combination codes carried by the swap animation.
    static constexpr int kStripePairCode = 13011311;
    static constexpr int kStripeBombCode = 13011321;
    static constexpr int kBombPairCode = 13211321;
    static constexpr int kButterflyPairCode = tile::kFirstButterfly;
    static constexpr int kColourBombCode = tile::kColourBomb;

    /// The swap before a combination: 0.15 s to `target`, a 5-point bounce, then
    /// coinMoveDonebyAct. `value` is passed through.
    void moveCoinbyAct(GameCoin* piece, const pe::Vec2& target, int value, int code, int a, int b);
    /// End of that swap: both landing cells take their hits, then the combination `code` fires.
    void coinMoveDonebyAct(GameCoin* piece, int value, int code, int a, int b);
    /// Stripe + stripe: one full row and one full column through stripePairCells[1].
    void action_13011311(float dt);
    /// Stripe + area bomb: three rows and three columns through stripeBombCells[1].
    void action_13011321cross(float dt);
    /// Area bomb + area bomb: six by six, row of bombPairCells[0], column of bombPairCells[1].
    void action_13211321(float dt);
    /// Settles a combined pattern and runs what it queued (or ends the effect).
    void finishCombinedPattern();

    std::array<int, 2> stripePairCells{-1, -1};
    std::array<int, 2> stripeBombCells{-1, -1};
    std::array<int, 2> bombPairCells{-1, -1};

    // ============================================================================================
    // Butterflies (Butterflies.cpp)
    // ============================================================================================

    /// Tags of a flying butterfly (the node tag of its effect piece): clears its target / clears
    /// it and flies on once. A butterfly carrying a stripe or area bomb is tagged code x 10.
    static constexpr int kButterflyAloneTag = 522;
    static constexpr int kButterflyTrioTag = 724;
    static constexpr float kButterflyFlightTime = 0.8f;

    /// The piece on `cell` completes a 2 x 2 square of its colour.
    bool checkButterfly(int cell);
    /// Whether `fits(row, column)` holds for the three other cells of some 2 x 2 square through
    /// (r, c) on this board (the square test of checkButterfly and tableSquare).
    template <class Fits>
    bool inSquare(int r, int c, Fits fits) const {
        const auto square = [&](int r1, int c1, int r2, int c2, int r3, int c3) {
            return fits(r1, c1) && fits(r2, c2) && fits(r3, c3);
        };
        const bool up = r > 0, down = r < boardHeight - 1, left = c > 0, right = c < boardWidth - 1;
        return (up && left && square(r - 1, c - 1, r, c - 1, r - 1, c)) ||
               (up && right && square(r, c + 1, r - 1, c + 1, r - 1, c)) ||
               (left && down && square(r + 1, c - 1, r, c - 1, r + 1, c)) ||
               (right && down && square(r, c + 1, r + 1, c + 1, r + 1, c));
    }
    /// The piece may take part in a square (not a blocker, cream, chained, under glass or grease).
    bool ablecheckButterfly(const GameCoin* piece) const;
    /// The part of ablecheckButterfly that the code alone decides: a piece of `code` never
    /// takes part in a square.
    static bool neverInSquare(int code);
    /// Fires the butterfly on butterflyCell with butterflyPartner (-1 alone); launchCode -1 for
    /// a first firing, the flying butterfly's code for its second flight.
    void action_1331(float dt, int launchCode);
    /// The piece's cell when it qualifies for an open goal (never on a belt, never a colour bomb),
    /// else -1.
    int getSameTarforButterfly(const GameCoin* piece) const;
    /// Whether the piece qualifies for one goal of `kind`.
    bool qualifiesForGoal(const GameCoin* piece, int kind) const;
    /// Every cell, in order, not in state 1 or 4 that qualifies, `excluded` cells left out.
    std::vector<int> butterflyCandidates(int excluded1, int excluded2) const;
    /// A position in `candidates`: the first carrying a mouse, else a random resting one without
    /// grease (5001 draws); -1.
    int getMainTarforButterfly(const std::vector<int>& candidates) const;
    /// A random resting plain piece without grease (50001 draws), or -1.
    int getOtherTarforButterfly() const;
    /// Heading from `from` to `to` in degrees: 0 up, clockwise.
    float calcAngleToTarCoin(const pe::Vec2& from, const pe::Vec2& to) const;
    /// The effect number of a flying butterfly of `code`, or -1.
    static int butterflyEffect(int code);
    /// An effect piece dressed as a flying butterfly of `code` with `tag`, on `from`, heading
    /// for `target`; then the flight.
    void launchButterfly(const pe::Vec2& from, int code, int tag, int target);
    /// The flight of `flyer` to the piece on `target`.
    void butterfly(GameCoin* flyer, int target);
    /// Landing: by the flyer's tag.
    void butcoinMoveDone(GameCoin* flyer, int target);

    int butterflyCell = -1;
    int butterflyPartner = -1;

    // ============================================================================================
    // Bonus (Bonus.cpp)
    // ============================================================================================

    /// The colour a bonus colour bomb gets when every colour is taken: no piece has it.
    static constexpr int kNoColour = 714;
    /// The claim tag of a bomb standing on cell 0 (0 means "cleared").
    static constexpr int kCellZeroTag = 705;

    /// Collects the special pieces on the board into bonusCells, colour bombs first.
    void addRemainActID();
    /// The conversion phase, every 0.1 s: one plain piece per move left becomes a stripe.
    void addingRemainMark(float dt);
    /// A firing wave, every 0.15 s (first wave) or 0.2 s: fires the next special piece.
    void runRemainMark(float dt);
    /// The five colours a wave's colour bombs draw from.
    void refillBonusColors();
    /// A bonus colour bomb on colorBombCell claims the plain pieces of colour colorBombPartner.
    void action_1341byBonus(float dt);
    /// Every 0.1 s: a beam from its bomb to a random claimed piece.
    void cirflybyBonus(float dt);
    void cirflyDonebyBonus(GameCoin* beam, int target, int unused);
    /// Clears the pieces of one bomb (tag = -10 x its claim tag) and the bomb itself; the flags
    /// clear once no bomb is busy.
    void procCoinbyBonusTag(int tag);
    /// A piece of bonusTargets carries `tag`.
    bool isThereCoinbyBonusTag(int tag) const;

    std::vector<int> bonusCells;
    std::vector<int> remainPieceCells;
    std::vector<int> bonusColors;
    int bonusBombCount = 0;
    std::vector<int> bonusTargets;
    std::vector<int> bonusFlyQueue;
    bool bonusStarting = false;
    bool bonusRunning = false;
    bool bonusFinished = false;

    // ============================================================================================
    // Effects (Effects.cpp)
    // ============================================================================================

    /// Plays effect number `effect` on (or over) `host`.
    void AddSpineEff(GameCoin* host, int effect);
    /// Makes the skeletons of the effects shown by the dozen ahead of play (once per scene).
    void prepareEffectSpines();
    /// The next free effect piece (never null once the board is built).
    GameCoin* getNewEffCoin();
    GameCoin* getEffCoinByIndex(int index, int code) const;
    /// An effect piece is visible and converging (a butterfly in flight).
    bool isThereFly() const;
    bool isThereFlyCoinOne(int column) const;

    int effCoinCursor = 0;
    // The skeletons of the effects shown so far, by catalogue entry and variant: a skeleton
    // whose piece has let it go (detached) starts the next showing of its effect. Nothing else
    // touches an effect's skeleton, so a reused one is as a new one once its animation restarts.
    struct EffectSpinePool {
        std::vector<pe::RefPtr<mySpine>> spines;
        std::size_t next = 0;  // where the search for a detached one starts
    };
    std::vector<EffectSpinePool> effectSpines;
    // Advances the effect skeletons (child of the scene, its update registered before the
    // scene's own, so that each effect's times are those of an update of its own).
    pe::SkeletonClock* effectClock = nullptr;
    const pe::Texture* blankPicture = nullptr;  // code 0's, once looked up
    // Set while every effect piece is to be stripped before the frame is drawn (the bonus's last
    // colour bomb landing): a pooled effect then takes its piece but puts no skeleton on it.
    bool pooledEffectsCut = false;

    // ============================================================================================
    // Colour bomb (ColourBomb.cpp)
    // ============================================================================================

    /// Picture codes of a beam and of a piece a beam turned into a waiting butterfly.
    static constexpr int kColourBeam = tile::kColourBeam;
    static constexpr int kWaitingButterfly = tile::kWaitingButterfly;

    /// Where a beam ends: rotated by `rotation`, stretched horizontally by `stretch`, centred on
    /// `midpoint` between the bomb and the aim point.
    struct BeamGeometry {
        float rotation = 0.f;
        float stretch = 0.f;
        pe::Vec2 midpoint;
    };
    static BeamGeometry beamGeometry(const pe::Vec2& from, const pe::Vec2& aim, int cellSize);

    /// A swapped colour bomb: both bombs clear the board, else targets by colour and beams.
    void action_1341(float dt);
    /// A colour bomb swap waits to fire: the turn is not over while it does.
    bool isColourBombPending() const;
    /// Every 0.15 s: the next beam of a swap, or the resolution after the last arrival.
    void cirfly2(float dt);
    void cirfly2Done(GameCoin* beam, int target, int partnerCode);
    void cirflyDone_Ok(GameCoin* beam, int unused);
    /// Resolves the targets of a swap.
    void cirDrop(float dt);
    /// The same four steps from the Rainbow Bomb booster's chosen piece.
    void action_1341byAddAct(float dt);
    void cirfly(float dt);
    void cirflyDone(GameCoin* beam, int target, int code);
    void cirDropbyAddAct(float dt);

    /// A beam from `bomb` to the piece on `target` (+ aimOffset) over `time`; `arrival` gets the
    /// beam. Null when no effect piece is free.
    GameCoin* launchBeam(GameCoin* bomb, int target, const pe::Vec2& aimOffset, float time,
                         std::function<void(GameCoin*)> arrival);
    /// A landed beam shrinks away.
    void shrinkBeam(GameCoin* beam);
    /// A landed beam's target: its effects, and the partner's kind (stripes, area bombs, waiting
    /// butterflies; a plain partner changes nothing).
    void convertBeamTarget(int target, int partnerCode);
    /// The glow registered for a bomb on `bombCell` is hidden and freed.
    void releaseColourBombGlow(int bombCell);
    /// Appends `targets` to actQueue and keeps them in colorBombTargets for the beams, with the
    /// piece each one holds now in colorBombAims.
    void startBeams(std::vector<int> targets);
    /// The piece a beam was aimed at still stands on its target cell: the same piece, the same
    /// code, neither cleared nor moving.
    bool holdsBeamAim(int target) const;
    /// A target whose piece has gone: no beam converts it, and neither the queue nor the
    /// resolution touches whatever now stands on the cell.
    void dropBeamTarget(int target);
    /// The cell of a swap's colour bomb (either of the pair).
    int swapColourBombCell() const;
    /// Cells, in order, of pieces of `colour` a beam may reach (not empty, chained, under glass or
    /// grease).
    std::vector<int> colourBombTargets(int colour) const;
    /// cirDrop and cirDropbyAddAct: the bomb goes, then the targets are cleared or fired.
    void resolveColourBomb(int bombCell, bool booster);

    int colorBombCell = -1;
    int colorBombPartner = -1;
    int colorBombMode = 0;
    int colorBombPartnerCode = 0;
    int flyTargetCell = -1;
    int flyPending = 0;
    int flyNext = 0;
    bool effectFlying = false;
    std::vector<int> colorBombTargets;  // the beams' targets in cell order (flyNext counts in it); -1 dropped
    /// What a beam is aimed at: the piece on the target cell when the bomb chose it, and its code.
    struct BeamAim {
        const GameCoin* piece = nullptr;
        int code = 0;
    };
    std::vector<BeamAim> colorBombAims;  // one per colorBombTargets entry

    // ============================================================================================
    // Score (Score.cpp)
    // ============================================================================================

    /// Shows `points` rising from `piece`, adds them to the score, moves the star bar.
    void AddMark(GameCoin* piece, int points);

    int markLabelCursor = 0;
    // The rise-and-fade of each score label, made once and run again for every award (there is
    // an award per cleared piece); the cell size they were made for.
    std::vector<pe::RefPtr<pe::ActionInterval>> markLabelRises;
    int markLabelRiseCell = -1;
    pe::ActionInterval* markLabelRise(std::size_t label);
    void makeLabelRises();
    // The points each score label shows, so that an award of the same points leaves its text as
    // it is (INT_MIN: not yet known); only AddMark sets the labels' texts.
    std::vector<int> markLabelPoints;
    std::array<int, 3> starShown{};

    // ============================================================================================
    // Blockers (Blockers.cpp)
    // ============================================================================================

    /// Queries; they change nothing. Position in glassList / greaseList of the cell's glass /
    /// grease, or -1: read from the per-cell index kept with the lists.
    int isCheckinGlass(int cell) const { return overlayAt(glassAt, cell); }
    int isThereGrease(int cell) const { return overlayAt(greaseAt, cell); }
    /// Some glass or grease is on the board; without either, a piece's code alone decides
    /// whether its cell is fixed or can be hit (the board walks then skip the two indexes).
    bool hasOverlays() const { return !glassAt.empty() || !greaseAt.empty(); }
    /// Each cell's first position in glassList / greaseList (-1: none), built anew by these after
    /// every change of the lists (glassList; greaseList and greaseCells). Empty while its list is,
    /// so that a board without the overlay pays one comparison a query.
    std::vector<int> glassAt;
    std::vector<int> greaseAt;
    void indexGlass();
    void indexGrease();
    static int overlayAt(const std::vector<int>& at, int cell) {
        return static_cast<std::size_t>(cell) < at.size() ? at[static_cast<std::size_t>(cell)] : -1;
    }
    bool isThereSnow(int cell) const;
    bool isThereWhiteStone(int cell) const;
    /// A cell above `cell` in its column holds a resting cream.
    bool isThereTopCream(int cell) const;
    /// kind 1601: the cell has a cake; kind 1505: an ice cake has its top-left corner there.
    bool isThereCheck_botCake(int kind, int cell) const;
    /// The ice-cake goal is open and an ice cake covers the cell, which still has snow.
    bool isThereCheckCoin_IceCakebyTar(int cell) const;
    /// Position in goalNodes of the first goal of `kind` if it is open, else -1.
    int getTarIndex(int kind) const;
    /// The current run (selectList) has two or more pieces, one of them on a white stone.
    bool checkWhiteBotStone() const;
    /// `cells` holds three or more cells, one of them with a white stone.
    bool checkWhiteBotStonebyAct(const std::vector<int>& cells) const;
    /// The cells an ice cake of `code` with its top-left corner on `cell` covers, clipped to the
    /// board.
    std::vector<int> iceCakeCells(int code, int cell) const;

    /// Neighbour damage of clearing `coin` (only its cell is read): strawberries, devils, cats,
    /// roasters and grease / glass / glass babies around it, left, right, up, down; the snow on
    /// its own cell.
    void isThereNeiCheckCoin_strawberry(GameCoin* coin);
    void isThereNeiCheckCoin_glass(GameCoin* coin);
    void isThereNeiCheckCoin_glassbaby(GameCoin* coin);
    void isThereNeiCheckCoin_botsnow(GameCoin* coin);
    /// The strawberry, glass and glass-baby checks in that order, skipped at once when no
    /// neighbour could take a hit.
    void hitNeighbours(GameCoin* coin);

    /// Glass goes down one strength (with its cracking effect when `crack`); 1608 is removed.
    void lowerGlass(GameCoin* glass, bool crack);
    /// Grease at position `pos` of greaseList is hit: 1616 becomes 1615 (effect on `boardCoin`),
    /// 1615 is credited and removed.
    void hitGrease(int pos, GameCoin* boardCoin);

    /// Frees every ice cake without snow under it (`cell` is not read).
    void isThereCheckCoin_IceCake(int cell);
    /// Flies a cake step (the cake coin or an effect piece) to the goal at `goalIndex`.
    void workBotCoin_cake(GameCoin* coin, int goalIndex);
    /// Credits a cream standing on its column's bottom exit without a mouse.
    void WorkCreamComp(GameCoin* coin);
    /// Paints `cell` with a white stone while that goal is open.
    void procWhiteBot(int cell);
    /// Credits goals whose kind differs from the cleared coin's code (cat, monkey, glass baby,
    /// roaster, stripes, area bombs).
    void callDifferentTar(GameCoin* coin);
    /// The credit of one strawberry step (1143-1145).
    void call11431145Tar(GameCoin* coin);
    /// The credit of a removed grease.
    void toTarget_Grease(int cell);
    /// An effect piece dressed as `code` starts at `from` and flies to the goal at `goalIndex`.
    void flyGoalCredit(int code, const pe::Vec2& from, int goalIndex);

    // ============================================================================================
    // Spreading (Spreading.cpp)
    // ============================================================================================

    /// Spreading tries the four directions in the order of one row of this table, drawn at random.
    enum class Direction { Up, Down, Left, Right };
    static constexpr std::array<std::array<Direction, 4>, 4> kSpreadDirections{{
        {Direction::Up, Direction::Down, Direction::Left, Direction::Right},
        {Direction::Down, Direction::Left, Direction::Right, Direction::Up},
        {Direction::Left, Direction::Right, Direction::Up, Direction::Down},
        {Direction::Right, Direction::Up, Direction::Down, Direction::Left},
    }};
    /// The neighbour of `cell` in `direction`, or -1 off the board.
    int neighbourIn(int cell, Direction direction) const;

    /// The devil step: one green devil, drawn at random, turns a neighbouring piece into a devil;
    /// the first devil goal's counter then drops by one.
    void procforGreenDevil();
    /// Turns `coin` (on `cell`) into a green devil; false when it cannot be taken.
    bool procforGreenDevil_1(GameCoin* coin, int cell);
    /// The grease step: one grease spreads to a neighbouring cell, with its own strength.
    void procforGrease();
    /// Lays grease of `code` over `coin` on `cell`; false when it cannot be laid there.
    bool procforGrease_1(GameCoin* coin, int cell, int code);
    /// The roaster step: an open roaster not opened this turn closes (tag 1 = opened this turn).
    void resetState_OnOff();
    /// Clears every roaster's tag; at the start of every swap.
    void initState_OnOff();

    /// The mouse step: an escape at the top (false), else every mouse climbs one row (true).
    bool workforBubbleTarArry();
    /// One to four new mice on plain pieces of the bottom row.
    void createBubbleTarArry();
    /// The escape of the mouse piece `coin`: the warning mark, then it shrinks away upward.
    void callFailofBubbleTar(GameCoin* coin);
    /// End of an escape: the piece is cleared and the out-of-moves dialog opens.
    void mouseMoveDone(GameCoin* coin);
    /// The monkey step: a monkey on a top cell ends the moves (false), else monkeys climb (true).
    bool workforMonkeyTarArry();
    /// One or two new monkeys in the bottom row, none while one is on the board.
    void createMonkeyTarArry();
    /// The climb of the mice that pieces carried from the start (no escape, no new mice).
    void workforBubbleCreamTarArry();
    /// The climber on `lower` changes places with the piece on `upper` and moves up.
    void transBubbleCoins(int lower, int upper, int unused);
    /// The piece above a climber lets it pass: plain, special or cream, resting, not covered.
    bool letsMousePass(int cell) const;
    /// Gives `piece` a mouse marker centred on it.
    void addMouse(GameCoin* piece);
    /// The mouse goal credit: a mouse flies from `cell` to its counter while that goal is open.
    void workBubbleTartoTar(int cell);
    /// Every piece of the current run carries a mouse.
    bool isThereAllBubbleSelet() const;

    bool greenDevilDone = false;
    float greaseTouched = 0.f;  // non-zero: a grease coin was hit this turn
    bool escapeHappened = false;

    // ============================================================================================
    // Belts (Belts.cpp)
    // ============================================================================================

    /// The belt step: the piece of every belt cell, in cell order, starts one cell on in the
    /// same frame.
    void workforVelt();
    /// Starts the move of the piece on `cell` along its belt of `code`: 0.5 s onto the next cell,
    /// or 0.2 s out over the edge and 0.3 s in from outside the opposite one. The piece is moving
    /// (state 3) meanwhile. Codes that are not belts are ignored.
    void moveVelt(int cell, int code);
    /// End of one leg of a belt move; edge 1 is the way out over the edge. On the last leg the
    /// piece is stored on its destination and rests again, or stays cleared when it was; a cream
    /// carried onto its column's bottom exit is collected.
    void moveVeltDone(GameCoin* piece, int cell, int code, int edge, bool wasCleared);
    /// The piece is a cleared piece riding a belt (it stays hidden while it moves).
    bool isClearedBeltRider(const GameCoin* piece) const;

    std::vector<const GameCoin*> beltClearedRiders;  // cleared pieces on their way; coinList owns them

    // ============================================================================================
    // Boosters (Boosters.cpp)
    // ============================================================================================

    /// A booster button was clicked (type 0..2): with stock it toggles the mask for that type,
    /// without it opens the booster shop. Ignored while a strike runs or input is locked.
    void onBoosterButton(int type);
    /// Closes the mask and disarms when it is shown or a booster is armed; otherwise arms `type`
    /// and slides the mask's two panels in. -1 only closes.
    void showBoosterMask(int type);
    /// Applies an armed booster to touchedCell: the strike animation, input locked, AddActRun
    /// 2.1 s later. A cell the booster cannot take leaves it armed.
    void checkAddActWork();
    /// The strike on touchedCell; then one unit of the booster is spent and the mask closes.
    void AddActRun(float dt);

    int armedBooster = -1;              // BoosterType or -1
    pe::Node* boosterMask = nullptr;    // the mask layer while shown (child of the scene)
    bool boosterRunning = false;
    int strikeBooster = -1;             // the booster of the strike under way, or -1

    // ============================================================================================
    // Feel (Feel.cpp, BoardFeel.cpp): presentation over the board, reading the game only
    // ============================================================================================

    /// Adds the board's feel node (sparks, squash, shine, call-outs, shake, feel sounds); once.
    void setUpFeel();
    /// The state the scene is drawn with: `parentState`, moved by the feel's shake while one runs
    /// (only the drawing moves, no node does). visit (LevelEnd.cpp) draws with it.
    pe::RenderState shakenState(const pe::RenderState& parentState) const;

    BoardFeel* feel = nullptr;  // child of the scene, null until set up

protected:
    GameScene() = default;
    ~GameScene() override;
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);

private:
    /// Set-up steps that read the layout; false (logged) when a named child is missing.
    bool loadHud();
    /// The cell steps of ReadJson for cell i and its record in the level.
    void buildCell(int i, const LevelCell& record);
    /// The start-goals dialog flashing the goals over the new board.
    void showStartGoals();
    /// The screen class recorded at start-up ("devResolution"), 1280 when never written.
    static int readDevResolution();
};
