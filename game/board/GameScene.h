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
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/render/Label.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Event.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/board/GameCoin.h"
#include "game/board/TargetNode.h"
#include "game/level/Level.h"
#include "game/shell/ScaledLayer.h"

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

    /// Centre of cell i (no check of i).
    pe::Vec2 getCoinPos(int i) const;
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

    pe::RefPtr<Level> level;  // the level being played, held until the scene is destroyed
    int boardWidth = 0;
    int boardHeight = 0;
    int winWidth = 720;
    int winHeight = 1280;
    int cellSize = 76;
    int boardTop = 1000;
    float coinScale = 1.0f;
    pe::RefVector<GameCoin> coinList;          // piece layer, one per cell in index order
    pe::RefVector<pe::Sprite> selectTileList;  // one hidden highlight per cell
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
    pe::RefVector<TargetNode> goalNodes;     // one goal display per goal, in goal order

    // ============================================================================================
    // Level end (LevelEnd.cpp)
    // ============================================================================================

    /// The moves left / the score: the leading decimal number of the label's text, 0 if none.
    int getMoveCNT() const;
    int getScoreCNT() const;
    void increaseScoreCNT(int points);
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

    // ============================================================================================
    // Frame loop (FrameLoop.cpp)
    // ============================================================================================

    /// The frame procedure.
    void update(float dt) override;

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

    int touchedCell = -1;
    bool touchArmed = false;
    int swapDirection = -1;  // 0 left, 1 right, 2 up, 3 down, -1 none

    // ============================================================================================
    // Matching (Matching.cpp)
    // ============================================================================================

    /// The colour a code matches with.
    static int remarkType(int code);

    std::vector<int> runUp, runDown, runLeft, runRight;  // run arms, nearest cell first
    std::vector<int> actCounters;                        // pending match records: pieces still to arrive
    std::vector<std::vector<int>> actRecords;            // cells, centre, white-stone flag, new code
    bool cascadeCheckRunning = false;
    int cascadeMatchCount = 0;
    std::vector<int> crossCells;

    // ============================================================================================
    // Clearing (Clearing.cpp)
    // ============================================================================================

    bool goalFlightActive = false;  // an effect piece is flying to a goal counter
    bool hammerStrike = false;      // the next clear paints a white stone (hammer)

    // ============================================================================================
    // Gravity (Gravity.cpp)
    // ============================================================================================

    int dropsInFlight = 0;
    std::array<int, 10> newPieceCount{};  // per column: pieces made by the last refill
    std::array<int, 10> holesAbove{};     // per column: holes above the first resting piece

    // ============================================================================================
    // Settling (Settling.cpp)
    // ============================================================================================

    // ============================================================================================
    // Hints (Hints.cpp)
    // ============================================================================================

    std::vector<int> hintCells;
    bool shuffling = false;
    bool reshuffleDone = false;
    std::vector<int> shuffleFirst, shuffleSecond;

    // ============================================================================================
    // Specials (Specials.cpp)
    // ============================================================================================

    std::vector<int> actQueue;  // activation queue, first in first out
    int actCell = -1;
    bool effectRunning = false;
    int selectCount = 0;

    // ============================================================================================
    // Combinations (Combinations.cpp)
    // ============================================================================================

    std::array<int, 2> stripePairCells{-1, -1};
    std::array<int, 2> stripeBombCells{-1, -1};
    std::array<int, 2> bombPairCells{-1, -1};

    // ============================================================================================
    // Butterflies (Butterflies.cpp)
    // ============================================================================================

    int butterflyCell = -1;
    int butterflyPartner = -1;

    // ============================================================================================
    // Bonus (Bonus.cpp)
    // ============================================================================================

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

    int effCoinCursor = 0;

    // ============================================================================================
    // Colour bomb (ColourBomb.cpp)
    // ============================================================================================

    int colorBombCell = -1;
    int colorBombPartner = -1;
    int colorBombMode = 0;
    int colorBombPartnerCode = 0;
    int flyTargetCell = -1;
    int flyPending = 0;
    int flyNext = 0;
    bool effectFlying = false;

    // ============================================================================================
    // Score (Score.cpp)
    // ============================================================================================

    int markLabelCursor = 0;
    std::array<int, 3> starShown{};

    // ============================================================================================
    // Blockers (Blockers.cpp)
    // ============================================================================================

    // ============================================================================================
    // Spreading (Spreading.cpp)
    // ============================================================================================

    bool greenDevilDone = false;
    float greaseTouched = 0.f;  // non-zero: a grease coin was hit this turn
    bool escapeHappened = false;

    // ============================================================================================
    // Belts (Belts.cpp)
    // ============================================================================================

    // ============================================================================================
    // Boosters (Boosters.cpp)
    // ============================================================================================

    /// A booster button was clicked (type 0..2).
    void onBoosterButton(int type);

    int armedBooster = -1;              // BoosterType or -1
    pe::Node* boosterMask = nullptr;    // the mask layer while shown (child of the scene)
    bool boosterRunning = false;

protected:
    GameScene() = default;
    ~GameScene() override = default;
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
