#pragma once
// Fixture boards for the turn engine: a level built in code from a picture of its board, opened
// as the running game scene with the real assets, a silent recording audio engine and a fixed
// seed. Moves go through the real touch listener; time goes through the director at the fixed
// step of the headless driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/content/SettingsStore.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/services/GameConfig.h"
#include "game/services/SoundManager.h"
#include "game/shell/Popup.h"
#include "game/shell/ScaledLayer.h"

namespace turntest {

constexpr float kDt = 0.016666668f;

// Piece codes by letter in board pictures.
constexpr int R = 1101, Y = 1102, G = 1103, B = 1104, P = 1105, O = 1106;

/// One goal of a fixture level.
struct Goal {
    int kind;
    int count;
};

/// A fixture level: rows of the board, top row first, one token per cell separated by spaces:
/// R Y G B P O for the plain colours, "." for a hole, or a tile code. `layers` gives extra
/// layer codes (r1) by cell.
struct Board {
    std::vector<std::string> rows;
    std::vector<Goal> goals{{1105, 99}};
    int moves = 20;
    std::vector<std::pair<int, int>> layers;
    std::vector<int> topHole;  // per column: the code new pieces get (0: random colours)
};

inline int tokenCode(const std::string& token) {
    static const std::pair<const char*, int> kLetters[] = {{"R", R}, {"Y", Y}, {"G", G}, {"B", B},
                                                           {"P", P}, {"O", O}, {".", 0}};
    for (const auto& [letter, code] : kLetters)
        if (token == letter) return code;
    return std::stoi(token);
}

/// The codes of a board picture, cell by cell.
inline std::vector<int> boardCodes(const Board& board) {
    std::vector<int> codes;
    for (const std::string& row : board.rows) {
        std::istringstream in(row);
        for (std::string token; in >> token;) codes.push_back(tokenCode(token));
    }
    return codes;
}

class TurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        auto& director = pe::Director::getInstance();
        director.setView(pe::View::create("test", pe::Size(720, 1280)));
        director.getView()->setDesignResolutionSize(720, 1280, pe::ResolutionPolicy::NoBorder);
        pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
        pe::SettingsStore::setInstance(nullptr);
        GameConfig::destroyInstance();
        pro::ScaledLayer::resetValues();
        audio = new pe::NullAudio();
        pe::AudioEngine::setInstance(std::unique_ptr<pe::AudioEngine>(audio));
        SoundManager::_effectsOn = true;
        std::srand(1);
    }
    void TearDown() override {
        reset();
        LevelManager::getInstance()->currentLevel = nullptr;
        GameConfig::destroyInstance();
    }
    static void reset() {
        pe::Director::getInstance().reset();
        pe::AutoreleasePool::current().drain();
    }

    /// Opens `board` as the running game scene, its start dialog taken away and every piece
    /// dressed exactly as the picture says (construction redraws ready-made runs).
    GameScene* open(const Board& board) {
        const std::vector<int> codes = boardCodes(board);
        const int height = static_cast<int>(board.rows.size());
        const int width = height ? static_cast<int>(codes.size()) / height : 0;
        pe::RefPtr<Level> level = Level::create();
        level->number = 7;
        level->moveCount = board.moves;
        level->width = width;
        level->height = height;
        level->firstColumn = 1;
        level->firstRow = 1;
        level->goalCount = static_cast<int>(board.goals.size());
        for (std::size_t k = 0; k < board.goals.size() && k < level->goals.size(); ++k)
            level->goals[k] = {board.goals[k].kind, board.goals[k].count};
        level->topHole.assign(Level::kTopHoleEntries, 0);
        std::copy(board.topHole.begin(), board.topHole.end(), level->topHole.begin());
        level->cells.assign(Level::kCellCount, LevelCell{});
        for (int i = 0; i < width * height; ++i) {
            LevelCell& cell = level->cells[static_cast<std::size_t>((i / width) * Level::kGridSize + i % width)];
            cell.boxID = codes[static_cast<std::size_t>(i)];
        }
        for (const auto& [i, code] : board.layers)
            level->cells[static_cast<std::size_t>((i / width) * Level::kGridSize + i % width)].r1 = code;
        LevelManager::getInstance()->currentLevel = level;

        pe::Scene* scene = GameScene::createScene();
        if (!scene) return nullptr;
        pe::Director::getInstance().runWithScene(scene);
        for (pe::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) game = layer;
        if (!game) return nullptr;
        std::vector<pe::Node*> dialogs;
        for (pe::Node* child : game->getChildren())
            if (dynamic_cast<Popup*>(child)) dialogs.push_back(child);
        for (pe::Node* dialog : dialogs) dialog->removeFromParent();
        for (int i = 0; i < width * height; ++i) {
            const int code = codes[static_cast<std::size_t>(i)];
            if (code != 0) game->setNewCoin(game->getCoinById(i), code);
        }
        audio->clearCalls();
        return game;
    }

    static void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) pe::Director::getInstance().mainLoop(dt);
    }
    /// Frames until `done()` holds (checked after each frame); the number of frames run, or -1
    /// when it did not hold within `limit`.
    template <class Done>
    static int runUntil(Done done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }

    /// Nothing moves, converges, fires or flies and no cell waits to be filled.
    bool atRest() const {
        return !game->isThereMovingCoin() && !game->isThereEmptyCoin() && game->actCounters.empty() &&
               !game->effectRunning && !game->boardRefilled && !game->isThereFly() && !game->goalFlightActive &&
               game->actQueue.empty();
    }
    /// Runs until the board is at rest (at most `seconds`) and checks the board invariant.
    void settle(double seconds = 20) {
        const int done = runUntil([this] { return atRest() && game->settleTime == 0.f; },
                                  static_cast<int>(seconds * 60));
        ASSERT_NE(done, -1) << "the board did not come to rest";
        expectBoardInvariant();
    }
    /// coinList holds one distinct piece per cell and every piece's index is its cell.
    void expectBoardInvariant() const {
        const int cells = game->boardWidth * game->boardHeight;
        ASSERT_EQ(static_cast<int>(game->coinList.size()), cells);
        std::set<const GameCoin*> distinct(game->coinList.begin(), game->coinList.end());
        EXPECT_EQ(static_cast<int>(distinct.size()), cells);
        for (int i = 0; i < cells; ++i) EXPECT_EQ(game->getCoinById(i)->getIndex(), i) << "cell " << i;
    }

    /// A touch from the centre of cell a's piece into the centre of cell b, through the
    /// dispatcher as the platform delivers it.
    void swap(int a, int b) {
        auto& dispatcher = pe::Director::getInstance().getEventDispatcher();
        const pe::Vec2 from = game->convertToWorldSpace(game->getCoinById(a)->getPosition());
        const pe::Vec2 to = game->convertToWorldSpace(game->getCoinById(b)->getPosition());
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Began, 0, from});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Moved, 0, to});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Ended, 0, to});
    }

    int cell(int row, int column) const { return row * game->boardWidth + column; }
    GameCoin* at(int row, int column) const { return game->getCoinById(cell(row, column)); }
    int code(int row, int column) const { return at(row, column)->getType(); }
    int moves() const { return game->getMoveCNT(); }
    int score() const { return game->getScoreCNT(); }
    /// How many times the sound effect was played since the level opened.
    int played(int effect) const {
        const std::vector<std::string> files = audio->filesOf("playEffect");
        return static_cast<int>(std::count(files.begin(), files.end(), SoundManager::getEffectFileName(effect)));
    }
    /// Texts of the score pop-ups shown since `before` (a markLabelCursor value), oldest first.
    std::vector<int> popupsSince(int before) const {
        std::vector<int> points;
        const int count = static_cast<int>(game->markLabelList.size());
        for (int k = before; k != game->markLabelCursor;) {
            k = (k + 1) % count;
            points.push_back(std::stoi(game->markLabelList[static_cast<std::size_t>(k)]->getString()));
        }
        return points;
    }

    /// Children of the game layer of type T.
    template <class T>
    std::vector<T*> childrenOfType() const {
        std::vector<T*> found;
        for (pe::Node* child : game->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }

    GameScene* game = nullptr;
    pe::NullAudio* audio = nullptr;  // owned by the audio engine's instance slot
};

}  // namespace turntest
