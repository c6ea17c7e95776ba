#pragma once
// What the game-scene tests and the turn benchmark share: a fresh engine with a 720 x 1280 view,
// a fresh profile, the recording audio engine and host runtime, frames at the fixed step of the
// headless driver, touches and keys through the dispatcher, the game scene opened as the running
// scene, and small levels built in code from a picture of their board.
// Free of GoogleTest so that the benchmarks can use it: a fixture takes the helpers by deriving
// from GameHarness next to ::testing::Test.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/content/SettingsStore.h"
#include "engine/host/HostRuntime.h"
#include "engine/host/RecordingHostRuntime.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "engine/ui/Text.h"
#include "game/board/GameScene.h"
#include "game/level/Level.h"
#include "game/services/GameConfig.h"
#include "game/services/SoundManager.h"
#include "game/shell/Popup.h"
#include "game/shell/ScaledLayer.h"

namespace gametest {

/// The headless driver's fixed step.
constexpr float kDt = 0.016666668f;

/// Engine, input and scene helpers, all static.
struct GameHarness {
    /// Nothing running, no view, the autorelease pool drained.
    static void resetEngine() {
        pe::Director::getInstance().reset();
        pe::AutoreleasePool::current().drain();
    }
    /// A fresh director with a 720 x 1280 view (no-border design size of the same) and nothing
    /// running.
    static void restartEngine(const char* viewName = "test") {
        resetEngine();
        auto& director = pe::Director::getInstance();
        director.setView(pe::View::create(viewName, pe::Size(720, 1280)));
        director.getView()->setDesignResolutionSize(720, 1280, pe::ResolutionPolicy::NoBorder);
    }
    /// A fresh profile: no settings store (the next use makes a memory one), no game config, the
    /// scaled layer's values unset.
    static void freshProfile() {
        pe::SettingsStore::setInstance(nullptr);
        GameConfig::destroyInstance();
        pro::ScaledLayer::resetValues();
    }
    /// Installs a recording audio engine; it is owned by the audio engine's instance slot.
    static pe::NullAudio* installRecordingAudio() {
        auto recording = std::make_unique<pe::NullAudio>();
        pe::NullAudio* audio = recording.get();
        pe::AudioEngine::setInstance(std::move(recording));
        return audio;
    }
    /// Installs a recording host runtime; it is owned by the host runtime's instance slot.
    static pe::RecordingHostRuntime* installRecordingHost() {
        auto recording = std::make_unique<pe::RecordingHostRuntime>();
        pe::RecordingHostRuntime* host = recording.get();
        pe::HostRuntime::setInstance(std::move(recording));
        return host;
    }

    static void frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) pe::Director::getInstance().mainLoop(dt);
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// Frames until `done()` holds (checked after each frame); the number of frames run, or -1
    /// when it did not hold within `limit`.
    template <class Done>
    static int framesUntil(Done done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            frames(1);
            if (done()) return i;
        }
        return -1;
    }

    /// A tap (began and ended) at a point of the screen.
    static void tapAt(pe::Vec2 at) {
        auto& dispatcher = pe::Director::getInstance().getEventDispatcher();
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Began, 0, at});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Ended, 0, at});
    }
    /// A tap at the centre of `node`, which must be on screen.
    static void tapCentre(const pe::Node* node) {
        const pe::Size size = node->getContentSize();
        tapAt(node->convertToWorldSpace(pe::Vec2(size.width / 2, size.height / 2)));
    }
    static void releaseKey(pe::KeyCode code) {
        pe::Director::getInstance().getEventDispatcher().dispatchKey({code, false});
    }
    /// A touch from the centre of cell a's piece into the centre of cell b, through the dispatcher
    /// as the platform delivers it.
    static void touchSwap(const GameScene& game, int a, int b) {
        auto& dispatcher = pe::Director::getInstance().getEventDispatcher();
        const pe::Vec2 from = game.convertToWorldSpace(game.getCoinById(a)->getPosition());
        const pe::Vec2 to = game.convertToWorldSpace(game.getCoinById(b)->getPosition());
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Began, 0, from});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Moved, 0, to});
        dispatcher.dispatchTouch({pe::TouchInput::Phase::Ended, 0, to});
    }

    static GameScene* gameLayerOf(pe::Node* scene) {
        if (!scene) return nullptr;
        for (pe::Node* child : scene->getChildren())
            if (auto* layer = dynamic_cast<GameScene*>(child)) return layer;
        return nullptr;
    }
    /// A game scene of the current level, running; its game layer, or null when it cannot be set
    /// up.
    static GameScene* runGameScene() {
        pe::Scene* scene = GameScene::createScene();
        if (!scene) return nullptr;
        pe::Director::getInstance().runWithScene(scene);
        return gameLayerOf(scene);
    }
    /// Takes the dialogs (the level-start dialog) off the game layer.
    static void removeDialogs(GameScene& game) {
        std::vector<pe::Node*> dialogs;
        for (pe::Node* child : game.getChildren())
            if (dynamic_cast<Popup*>(child)) dialogs.push_back(child);
        for (pe::Node* dialog : dialogs) dialog->removeFromParent();
    }
    /// Children of `parent` that are of type T.
    template <class T>
    static std::vector<T*> childrenOf(const pe::Node* parent) {
        std::vector<T*> found;
        for (pe::Node* child : parent->getChildren())
            if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
        return found;
    }
    /// How many times the recording audio engine played the sound effect.
    static int played(const pe::NullAudio& audio, int effect) {
        const std::vector<std::string> files = audio.filesOf("playEffect");
        return static_cast<int>(std::count(files.begin(), files.end(), SoundManager::getEffectFileName(effect)));
    }
    /// Points of the score pop-ups shown since `before` (a markLabelCursor value), oldest first.
    static std::vector<int> popupsSince(const GameScene& game, int before) {
        std::vector<int> points;
        const int count = static_cast<int>(game.markLabelList.size());
        for (int k = before; k != game.markLabelCursor;) {
            k = (k + 1) % count;
            points.push_back(std::stoi(game.markLabelList[static_cast<std::size_t>(k)]->getString()));
        }
        return points;
    }
};

/// A level of `width` x `height` cells at the top-left of the grid, every cell empty, no goal.
inline pe::RefPtr<Level> blankLevel(int number, int width, int height, int moves) {
    pe::RefPtr<Level> level = Level::create();
    level->number = number;
    level->moveCount = moves;
    level->width = width;
    level->height = height;
    level->firstColumn = 1;
    level->firstRow = 1;
    level->topHole.assign(Level::kTopHoleEntries, 0);
    level->cells.assign(Level::kCellCount, LevelCell{});
    return level;
}

/// The grid record of board cell `cell` of a level `width` cells wide placed at the top-left.
inline LevelCell& gridCell(Level& level, int width, int cell) {
    return level.cells[static_cast<std::size_t>((cell / width) * Level::kGridSize + cell % width)];
}

// Piece codes by letter in board pictures.
constexpr int R = 1101, Y = 1102, G = 1103, B = 1104, P = 1105, O = 1106;

/// One goal of a pictured level.
struct Goal {
    int kind;
    int count;
};

/// A level as a picture: rows of the board, top row first, one token per cell separated by
/// spaces: R Y G B P O for the plain colours, "." for a hole, or a tile code. `layers` gives a
/// layer code (r1) by cell.
struct BoardPicture {
    std::vector<std::string> rows;
    std::vector<Goal> goals;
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
inline std::vector<int> boardCodes(const BoardPicture& board) {
    std::vector<int> codes;
    for (const std::string& row : board.rows) {
        std::istringstream in(row);
        for (std::string token; in >> token;) codes.push_back(tokenCode(token));
    }
    return codes;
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

/// The level record of a picture, as level `number`.
inline pe::RefPtr<Level> levelOf(const BoardPicture& board, int number) {
    const std::vector<int> codes = boardCodes(board);
    const int height = static_cast<int>(board.rows.size());
    const int width = height ? static_cast<int>(codes.size()) / height : 0;
    pe::RefPtr<Level> level = blankLevel(number, width, height, board.moves);
    level->goalCount = static_cast<int>(board.goals.size());
    for (std::size_t k = 0; k < board.goals.size() && k < level->goals.size(); ++k)
        level->goals[k] = {board.goals[k].kind, board.goals[k].count};
    std::copy(board.topHole.begin(), board.topHole.end(), level->topHole.begin());
    for (int i = 0; i < width * height; ++i) gridCell(*level, width, i).boxID = codes[static_cast<std::size_t>(i)];
    for (const auto& [i, code] : board.layers) gridCell(*level, width, i).r1 = code;
    return level;
}

}  // namespace gametest
