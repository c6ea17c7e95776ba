// Frame strips of the board's feel, rendered offscreen by the game itself, for review:
//   out/feel-strip.png  rows: a move and its cascade (sparks, squash, call-outs), two area bombs
//                       swapped (call-out, shake), a one-star win (grey star slots), the level
//                       map at its start (locked levels with their numbers).
// Built and run by tools/feel_strip.sh against a configured build tree.
#include <cstdio>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/render/PngFile.h"
#include "engine/render/sdl/OffscreenRenderer.h"
#include "engine/scene/Director.h"
#include "game/board/TurnBot.h"
#include "game/screens/LevelMapScene.h"
#include "game/screens/LevelSuccessDialog.h"
#include "game/support/PicturedBoard.h"

namespace {

// Scales both sides of the 720 x 1280 picture alike, so thumbnails keep its shape: 244 x 435 once
// truncated to whole pixels.
constexpr float kThumb = 0.34f;
constexpr int kPerRow = 8;

class Strip : public gametest::PicturedBoard {
public:
    // One entry per finished scene, in the order main calls them. The surfaces are plain pointers
    // that main frees as it copies them, and rows may differ in length.
    std::vector<std::vector<SDL_Surface*>> rows;

    // Draws the director's current scene without advancing it. The result is a copy because the
    // target, and its surface with it, ends with this call; the caller owns the copy.
    SDL_Surface* shot() {
        pe::OffscreenRenderer target(720, 1280, pe::Director::getInstance().getView());
        target.clear(pe::Color4B(0, 0, 0, 255));
        pe::Director::getInstance().drawScene(target);
        return SDL_DuplicateSurface(const_cast<SDL_Surface*>(target.getSurface()));
    }
    /// kPerRow pictures, `gap` frames apart, after `before` frames.
    std::vector<SDL_Surface*> filmed(int before, int gap) {
        // With before 12 and gap 9 the pictures fall at frames 12, 21 and so on to 75. The gap
        // also runs after the last picture, so the scene ends 84 frames on.
        frames(before);
        std::vector<SDL_Surface*> row;
        for (int k = 0; k < kPerRow; ++k) {
            row.push_back(shot());
            frames(gap);
        }
        return row;
    }

    // Like the other scenes, this one adds its row only at the end: when the game does not open it
    // returns early and the sheet is one row shorter.
    void cascade() {
        start();
        LevelManager::getInstance()->setCurrentLevel(1);
        game = runGameScene();
        if (!game) return;
        removeDialogs(*game);
        framesUntil([this] { return game->isWaitingForPlayer(); }, 60 * 30);
        const auto [a, b] = findTurnMove(*game);
        touchSwap(*game, a, b);
        rows.push_back(filmed(12, 9));
        stop();
    }
    void bombs() {
        start();
        gametest::BoardPicture board;
        board.rows = {"R Y G B P R G", "Y G R B B Y P", "G B 1321 1324 Y G R", "B P Y G R B Y", "P R B Y G P B",
                      "Y G R P B Y G", "R B G Y P R B"};
        board.goals = {{1102, 30}};
        if (!openPicture(board, 1)) return;
        frames(30);
        // Counting cells along rows of seven from the first string, 16 is 2 * 7 + 2, so 16 and 17
        // are the neighbours 1321 and 1324.
        swap(16, 17);
        rows.push_back(filmed(10, 4));
        stop();
    }
    void oneStarWin() {
        start();
        LevelManager::getInstance()->setCurrentLevel(1);
        game = runGameScene();
        if (!game) return;
        removeDialogs(*game);
        frames(10);
        LevelSuccessDialog* dialog = LevelSuccessDialog::createWithLevel(1, 1200, 1, 10);
        if (!dialog) return;
        dialog->show(game, 40);
        rows.push_back(filmed(20, 12));
        stop();
    }
    void map() {
        start();
        pe::Scene* scene = LevelMapScene::createScene();
        if (!scene) return;
        pe::Director::getInstance().runWithScene(scene);
        std::vector<SDL_Surface*> row = filmed(30, 1);
        row.resize(1);  // the map at rest
        rows.push_back(row);
        stop();
    }
};

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : "out/feel-strip.png";
    // Set before any scene starts, since SDL reads the hint when its video starts.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    Strip strip;
    strip.cascade();
    strip.bombs();
    strip.oneStarWin();
    strip.map();
    const int tw = int(720 * kThumb), th = int(1280 * kThumb);
    // Each cell carries a 6 pixel margin, plus one closing margin: four rows give 2006 x 1770.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kPerRow * (tw + 6) + 6, int(strip.rows.size()) * (th + 6) + 6,
                                                        32, SDL_PIXELFORMAT_RGBA32);
    // This colour stays visible in the margins and where a row has fewer than kPerRow pictures.
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 30, 26, 36, 255));
    for (std::size_t r = 0; r < strip.rows.size(); ++r)
        for (std::size_t k = 0; k < strip.rows[r].size(); ++k) {
            // Row 1, picture 2 lands at x = 6 + 2 * 250 = 506, y = 6 + 441 = 447.
            SDL_Rect to{6 + int(k) * (tw + 6), 6 + int(r) * (th + 6), tw, th};
            SDL_BlitScaled(strip.rows[r][k], nullptr, sheet, &to);
            SDL_FreeSurface(strip.rows[r][k]);
        }
    std::string error;
    const bool ok = pe::writePng(*sheet, out, error);
    SDL_FreeSurface(sheet);
    std::printf("%s %s (%zu rows)%s%s\n", ok ? "wrote" : "could not write", out.c_str(), strip.rows.size(),
                ok ? "" : ": ", error.c_str());
    // Only the PNG write decides the exit status; a skipped scene shows just in the printed row
    // count.
    return ok ? 0 : 1;
}
