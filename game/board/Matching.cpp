// Matching: colours of codes, run detection, match records and the cascade search.
#include "game/board/GameScene.h"

int GameScene::remarkType(int code) {
    struct Band {
        int first, last, offset;
    };
    // Chained pieces, monkeys and the four special bands match the plain colour they carry.
    static constexpr Band kBands[] = {
        {1201, 1206, 100}, {1901, 1906, 800}, {1301, 1306, 200},
        {1311, 1316, 210}, {1321, 1326, 220}, {1331, 1336, 230},
    };
    for (const Band& band : kBands)
        if (code >= band.first && code <= band.last) return code - band.offset;
    return code;
}
