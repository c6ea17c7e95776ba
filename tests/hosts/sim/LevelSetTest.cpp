// The shipped level set, on a sample of its chapters (one level per kind of chapter: plain,
// each blocker, special starts, spreading and climbing blockers, belts, the mixes): each level
// loads, passes the lint, and its board starts at rest without a ready-made run of three.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "hosts/sim/LevelLint.h"
#include "hosts/sim/SimSession.h"

namespace {

using pebbleton::sim::LevelLint;
using pebbleton::sim::SessionOptions;
using pebbleton::sim::SimSession;

struct SampleCase {
    int level;
    const char* chapter;
    friend void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.chapter; }
};

/// Cells that end a run of three pieces of one colour, row or column, on the board as built.
std::vector<int> readyMadeRuns(const GameScene& game) {
    const int w = game.boardWidth, h = game.boardHeight;
    const auto colour = [&](int row, int column) {
        const int c = GameScene::remarkType(game.getCoinById(row * w + column)->getType());
        return c >= 1101 && c <= 1106 ? c : 0;
    };
    std::vector<int> found;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const int c = colour(row, column);
            if (c == 0) continue;
            const bool across = column >= 2 && colour(row, column - 1) == c && colour(row, column - 2) == c;
            const bool down = row >= 2 && colour(row - 1, column) == c && colour(row - 2, column) == c;
            if (across || down) found.push_back(row * w + column);
        }
    return found;
}

class LevelSetSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(LevelSetSampleTest, LoadsLintsAndStartsWithoutAReadyMadeRun) {
    const SampleCase c = GetParam();
    pe::FileUtils::getInstance().setAssetRoot(PEBBLETON_TEST_ASSETS);
    LevelManager::getInstance()->setLevelFileOverride("");
    const pe::RefPtr<Level> level = LevelManager::getInstance()->getLevel(c.level);
    ASSERT_NE(level, nullptr) << "level " << c.level << " loads";
    EXPECT_EQ(LevelLint::checkLevel(*level), std::vector<std::string>{});

    SessionOptions options;
    options.level = c.level;
    std::string error;
    std::unique_ptr<SimSession> session = SimSession::open(options, error);
    ASSERT_TRUE(session) << error;
    GameScene* game = session->game();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(int(game->coinList.size()), level->width * level->height);
    EXPECT_EQ(readyMadeRuns(*game), std::vector<int>{});
    for (GameCoin* coin : game->coinList) EXPECT_EQ(coin->getState(), 0) << "cell " << coin->getIndex();
}

INSTANTIATE_TEST_SUITE_P(
    Chapters, LevelSetSampleTest,
    ::testing::Values(SampleCase{41, "GlassOpening"}, SampleCase{75, "Chains"}, SampleCase{98, "CatsHard"},
                      SampleCase{146, "IceCakes"}, SampleCase{175, "Cakes"}, SampleCase{215, "Cream"},
                      SampleCase{232, "WhiteStones"}, SampleCase{255, "StripeStartsOnIslands"},
                      SampleCase{278, "BombStarts"}, SampleCase{290, "Butterflies"}, SampleCase{318, "ColourBombs"},
                      SampleCase{335, "Roasters"}, SampleCase{355, "Devils"}, SampleCase{372, "Grease"},
                      SampleCase{398, "Belts"}, SampleCase{415, "Mice"}, SampleCase{438, "Monkeys"},
                      SampleCase{1000, "Mix1000"}, SampleCase{1618, "MixLate"}, SampleCase{2000, "LastLevel"}),
    [](const ::testing::TestParamInfo<SampleCase>& info) { return std::string(info.param.chapter); });

}  // namespace
