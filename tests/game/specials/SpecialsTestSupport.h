#pragma once
// Fixture boards for special pieces: a level built in code from a picture of its board, opened as
// the running game scene with the real assets, a silent recording audio engine and a fixed seed.
// freeze() takes the frame procedure away so that only the routines under test, their actions and
// their timers run: nothing falls, refills or cascades behind the test's back.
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

namespace specialstest {

constexpr float kDt = 0.016666668f;

// Piece codes by letter in board pictures.
constexpr int R = 1101, Y = 1102, G = 1103, B = 1104, P = 1105, O = 1106;

struct Goal {
    int kind;
    int count;
};

/// A fixture level: rows of the board, top row first, one token per cell separated by spaces:
/// R Y G B P O for the plain colours, "." for a hole, or a tile code. `layers` gives a layer code
/// (r1) by cell.
struct Board {
    std::vector<std::string> rows;
    std::vector<Goal> goals{{1106, 99}};
    int moves = 20;
    std::vector<std::pair<int, int>> layers;
};

/// A 9 x 9 picture without a single run or square: colour (row + 2 x column) mod 5, so that
/// neighbours along a row differ by 2 and down a column by 1. Orange (O) never appears in it.
inline std::vector<std::string> quietRows(int width = 9, int height = 9) {
    static const char* kLetters[] = {"R", "Y", "G", "B", "P"};
    std::vector<std::string> rows;
    for (int r = 0; r < height; ++r) {
        std::string row;
        for (int c = 0; c < width; ++c) {
            if (c) row += ' ';
            row += kLetters[(r + 2 * c) % 5];
        }
        rows.push_back(row);
    }
    return rows;
}

/// A quiet board with the default goal and moves.
inline Board quiet(int width = 9, int height = 9) {
    Board board;
    board.rows = quietRows(width, height);
    return board;
}

/// Puts `token` into cell (row, column) of a picture.
inline void place(std::vector<std::string>& rows, int row, int column, const std::string& token) {
    std::istringstream in(rows[static_cast<std::size_t>(row)]);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    tokens[static_cast<std::size_t>(column)] = token;
    std::string joined;
    for (std::size_t i = 0; i < tokens.size(); ++i) joined += (i ? " " : "") + tokens[i];
    rows[static_cast<std::size_t>(row)] = joined;
}

inline int tokenCode(const std::string& token) {
    static const std::pair<const char*, int> kLetters[] = {{"R", R}, {"Y", Y}, {"G", G}, {"B", B},
                                                           {"P", P}, {"O", O}, {".", 0}};
    for (const auto& [letter, code] : kLetters)
        if (token == letter) return code;
    return std::stoi(token);
}

inline std::vector<int> boardCodes(const Board& board) {
    std::vector<int> codes;
    for (const std::string& row : board.rows) {
        std::istringstream in(row);
        for (std::string token; in >> token;) codes.push_back(tokenCode(token));
    }
    return codes;
}

class SpecialsTest : public ::testing::Test {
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
        level->number = 27;
        level->moveCount = board.moves;
        level->width = width;
        level->height = height;
        level->firstColumn = 1;
        level->firstRow = 1;
        level->goalCount = static_cast<int>(board.goals.size());
        for (std::size_t k = 0; k < board.goals.size() && k < level->goals.size(); ++k)
            level->goals[k] = {board.goals[k].kind, board.goals[k].count};
        level->topHole.assign(Level::kTopHoleEntries, 0);
        level->cells.assign(Level::kCellCount, LevelCell{});
        auto gridCell = [width](int i) { return static_cast<std::size_t>((i / width) * Level::kGridSize + i % width); };
        for (int i = 0; i < width * height; ++i) level->cells[gridCell(i)].boxID = codes[static_cast<std::size_t>(i)];
        for (const auto& [i, code] : board.layers) level->cells[gridCell(i)].r1 = code;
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
    /// Only the routines under test run from here on: the frame procedure is switched off.
    void freeze() { game->unscheduleUpdate(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) pe::Director::getInstance().mainLoop(kDt);
    }
    /// Frames until `done()` holds (checked after each frame); the frames run, or -1.
    template <class Done>
    static int runUntil(Done done, int limit = 1200) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }

    /// A touch from the centre of cell a's piece into the centre of cell b.
    void swap(int a, int b) {
        auto& dispatcher = pe::Director::getInstance().getEventDispatcher();
        const pe::Vec2 from = game->convertToWorldSpace(game->getCoinById(a)->getPosition());
        const pe::Vec2 to = game->convertToWorldSpace(game->getCoinById(b)->getPosition());
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Began, 0, from});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Moved, 0, to});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Ended, 0, to});
    }

    int cell(int row, int column) const { return row * game->boardWidth + column; }
    GameCoin* piece(int i) const { return game->getCoinById(i); }
    int cells() const { return game->boardWidth * game->boardHeight; }
    /// Cells whose piece is in `state`, in order.
    std::set<int> cellsInState(int state) const {
        std::set<int> found;
        for (int i = 0; i < cells(); ++i)
            if (piece(i)->getState() == state) found.insert(i);
        return found;
    }
    std::set<int> rowCells(int row) const {
        std::set<int> found;
        for (int c = 0; c < game->boardWidth; ++c) found.insert(cell(row, c));
        return found;
    }
    std::set<int> columnCells(int column) const {
        std::set<int> found;
        for (int r = 0; r < game->boardHeight; ++r) found.insert(cell(r, column));
        return found;
    }
    /// Cells of the rectangle rows [r0, r1] x columns [c0, c1].
    std::set<int> block(int r0, int r1, int c0, int c1) const {
        std::set<int> found;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) found.insert(cell(r, c));
        return found;
    }
    /// Visible effect pieces in flight (state 4) carrying `tag`.
    int flyersTagged(int tag) const {
        int found = 0;
        for (const GameCoin* flyer : game->effCoinList)
            if (flyer->isVisible() && flyer->getState() == 4 && flyer->getTag() == tag) ++found;
        return found;
    }
    /// Points of the score pop-ups shown since `before` (a markLabelCursor value), oldest first.
    std::vector<int> popupsSince(int before) const {
        std::vector<int> points;
        const int count = static_cast<int>(game->markLabelList.size());
        for (int k = before; k != game->markLabelCursor;) {
            k = (k + 1) % count;
            points.push_back(std::stoi(game->markLabelList[static_cast<std::size_t>(k)]->getString()));
        }
        return points;
    }
    int played(int effect) const {
        const std::vector<std::string> files = audio->filesOf("playEffect");
        return static_cast<int>(std::count(files.begin(), files.end(), SoundManager::getEffectFileName(effect)));
    }

    GameScene* game = nullptr;
    pe::NullAudio* audio = nullptr;  // owned by the audio engine's instance slot
};

}  // namespace specialstest
