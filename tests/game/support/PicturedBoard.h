#pragma once
// The fixture part the turn and special-piece tests share: a level built in code from a picture of
// its board, opened as the running game scene with the real assets, a silent recording audio
// engine and a fixed seed.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "game/level/LevelManager.h"
#include "game/support/GameTestSupport.h"

namespace gametest {

/// A pictured level opened as the running game scene, its start dialog taken away and every
/// piece dressed exactly as the picture says (construction redraws ready-made runs), with a fresh
/// engine, profile, recording audio engine and seed. A fixture derives from it next to
/// ::testing::Test and calls start() and stop() from its SetUp and TearDown.
class PicturedBoard : public GameHarness {
protected:
    void start() {
        restartEngine();
        pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
        freshProfile();
        audio = installRecordingAudio();
        SoundManager::_effectsOn = true;
        std::srand(1);
    }
    static void stop() {
        resetEngine();
        LevelManager::getInstance()->currentLevel = nullptr;
        GameConfig::destroyInstance();
    }

    /// Opens `board` as level `number`; the game layer, or null when it cannot be set up.
    GameScene* openPicture(const BoardPicture& board, int number) {
        LevelManager::getInstance()->currentLevel = levelOf(board, number);
        game = runGameScene();
        if (!game) return nullptr;
        removeDialogs(*game);
        const std::vector<int> codes = boardCodes(board);
        for (int i = 0; i < static_cast<int>(codes.size()); ++i) {
            const int code = codes[static_cast<std::size_t>(i)];
            if (code != 0) game->setNewCoin(game->getCoinById(i), code);
        }
        audio->clearCalls();
        return game;
    }

    void swap(int a, int b) const { touchSwap(*game, a, b); }
    int cell(int row, int column) const { return row * game->boardWidth + column; }
    /// How many times the sound effect was played since the level opened.
    int played(int effect) const { return GameHarness::played(*audio, effect); }
    /// Points of the score pop-ups shown since `before` (a markLabelCursor value), oldest first.
    std::vector<int> popupsSince(int before) const { return GameHarness::popupsSince(*game, before); }

    GameScene* game = nullptr;
    pe::NullAudio* audio = nullptr;  // owned by the audio engine's instance slot
};

}  // namespace gametest
