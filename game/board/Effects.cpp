// Effects: the catalogue of skeletal effects by number, where each one is shown, and the pool of
// effect pieces that carry the effects and flights which must not move with a board piece.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/board/GameScene.h"
#include "game/board/TileCodes.h"

namespace {

/// Where an effect is shown.
enum class Placement {
    Pooled,  // on a fresh effect piece at the host's position
    Host,    // as a child of the host
    Notice,  // on moveNoticeCoin, whatever the host
};

/// How the folder is chosen on each call.
enum class Variants {
    None,
    Json,   // folder + "/json/json_N", N = 1..3 at random
    Sugar,  // "anieff/sugar_effect/sugar_effect_N", N = 1..3 at random
};

struct EffectEntry {
    int effect;
    const char* folder;
    Variants variants;
    Placement placement;
    int z;          // z-order given to the piece carrying the animation
    bool loop;      // played looping
    bool blankHost; // the host's own picture is blanked (code 0) first
};

constexpr int kPooledZ = 40;
constexpr int kGlowZ = 30;
constexpr int kButterflyZ = 45;
constexpr int kColourBombGlowZ = 50;
constexpr int kColourBombGlow = 12;

constexpr EffectEntry kCatalogue[] = {
    {0, "anieff/sugar_effect", Variants::Sugar, Placement::Pooled, kPooledZ, false, false},
    {1, "anieff/arrow/h_arrow", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {2, "anieff/arrow/v_arrow", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {3, "anieff/arrow/arrow_arrow", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {4, "anieff/bomb", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {5, "anieff/bomb-arrow", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {6, "anieff/butterfly/red_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {7, "anieff/butterfly/orange_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {8, "anieff/butterfly/green_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {9, "anieff/butterfly/blue_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {10, "anieff/butterfly/purple_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {11, "anieff/butterfly/blue_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {12, "anieff/circle", Variants::None, Placement::Pooled, kColourBombGlowZ, false, false},
    {16, "anieff/cracking_of_cake", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {17, "anieff/cracking_of_cat", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {18, "anieff/cracking_of_chain", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {19, "anieff/cracking_of_devil", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {20, "anieff/cracking_of_glass", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {21, "anieff/cracking_of_roaster", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {22, "anieff/cracking_of_snow", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {23, "anieff/action_creating&bonus/json", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {24, "anieff/action_of_arrow/json", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {25, "anieff/butterfly_end/json", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {26, "anieff/bomb_continuing_2/json", Variants::None, Placement::Host, kGlowZ, true, false},
    {27, "anieff/circle_continuing/json", Variants::None, Placement::Host, kGlowZ, true, false},
    {28, "anieff/cracking_of_yellow_liq", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {29, "anieff/cracking_of_red_liq", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {30, "anieff/cracking_of_bubble", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {31, "anieff/h_arrow_end", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {32, "anieff/v_arrow_end", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {33, "anieff/circle_end/json", Variants::None, Placement::Host, kGlowZ, true, false},
    {34, "anieff/butterfly/color_butterfly", Variants::None, Placement::Host, kButterflyZ, true, true},
    {35, "anieff/cracking_of_strawberry", Variants::Json, Placement::Pooled, kPooledZ, false, false},
    {37, "anieff/two_circle/json", Variants::None, Placement::Pooled, kPooledZ, false, false},
    {100, "anieff/hammer/json", Variants::None, Placement::Host, kPooledZ, false, true},
    {101, "anieff/5th_round_notification/json", Variants::None, Placement::Notice, kPooledZ, false, false},
};

// Effect numbers run from 0 to 101: each one's place in the catalogue, found by index.
constexpr int kLastEffect = 101;
static_assert([] {
    for (const EffectEntry& entry : kCatalogue)
        if (entry.effect < 0 || entry.effect > kLastEffect) return false;
    return true;
}());
constexpr auto kPlaceOfEffect = [] {
    std::array<std::int8_t, kLastEffect + 1> places{};
    places.fill(-1);
    for (std::size_t i = std::size(kCatalogue); i-- > 0;)  // the first entry of a number wins
        places[static_cast<std::size_t>(kCatalogue[i].effect)] = static_cast<std::int8_t>(i);
    return places;
}();

const EffectEntry* findEffect(int effect) {
    if (effect < 0 || effect > kLastEffect) return nullptr;
    const int place = kPlaceOfEffect[static_cast<std::size_t>(effect)];
    return place < 0 ? nullptr : &kCatalogue[place];
}

/// The variant of one showing of `entry`, drawn now: 1 to 3, or 0 for an effect without variants.
int drawVariant(const EffectEntry& entry) { return entry.variants == Variants::None ? 0 : std::rand() % 3 + 1; }

/// The folder of `entry` in `variant`.
std::string effectFolder(const EffectEntry& entry, int variant) {
    char path[96];
    switch (entry.variants) {
    case Variants::Json:
        std::snprintf(path, sizeof path, "%s/json/json_%d", entry.folder, variant);
        return path;
    case Variants::Sugar:
        std::snprintf(path, sizeof path, "%s/sugar_effect_%d", entry.folder, variant);
        return path;
    case Variants::None:
        break;
    }
    return entry.folder;
}

constexpr std::size_t kVariantSlots = 4;  // variant 0 and 1 to 3

/// A new skeleton of the effect in `folder`, kept by `pool`; null when its files cannot be loaded.
/// Its animation is set from the start, so that each showing only starts it over.
mySpine* addSpine(GameScene::EffectSpinePool& pool, const std::string& folder, pe::SkeletonClock* clock) {
    mySpine* spine = mySpine::create(folder + "/skeleton.json", folder + "/skeleton.atlas");
    if (!spine) return nullptr;
    spine->setClock(clock);
    spine->setAnimation(1, "animation", false);
    pool.spines.emplace_back(spine);
    return spine;
}

/// A skeleton of `entry` in `variant` from `pool`: one the board no longer shows (detached) when
/// there is one, else a new one the pool keeps. Null when the files cannot be loaded (logged by
/// the engine). The search starts after the skeleton handed out last: effect pieces are reused
/// in turn, so skeletons are let go in about the order they were handed out and the first one
/// looked at is nearly always free.
mySpine* takeSpine(GameScene::EffectSpinePool& pool, const EffectEntry& entry, int variant, pe::SkeletonClock* clock) {
    const std::size_t count = pool.spines.size();
    std::size_t at = pool.next < count ? pool.next : 0;
    for (std::size_t looked = 0; looked < count; ++looked) {
        if (!pool.spines[at]->getParent()) {
            pool.next = at + 1 == count ? 0 : at + 1;
            return pool.spines[at].get();
        }
        if (++at == count) at = 0;
    }
    pool.next = 0;
    return addSpine(pool, effectFolder(entry, variant), clock);
}

/// `piece` is as dressing it with code 0 (setNewCoin(piece, 0)) leaves it, its visibility
/// aside: the pooled pieces that carried an effect last are, and dressing them again would
/// change nothing. `blank` is code 0's picture.
bool dressedBlank(const GameCoin& piece, const pe::Texture* blank, float scale) {
    if (piece.getType() != 0 || piece.getTexture() != blank || piece.getChildrenCount() != 0) return false;
    if (piece.getRotation() != 0.f || piece.getScaleX() != scale || piece.getScaleY() != scale) return false;
    if (piece.getAnchorPoint() != pe::Vec2(0.5f, 0.5f)) return false;
    // The picture's whole rectangle as the box; without a picture, an empty one and any box.
    if (!blank) return piece.getTextureRect() == pe::Rect();
    const pe::Rect whole(pe::Vec2(), blank->getContentSize());
    return piece.getTextureRect() == whole && piece.getContentSize() == whole.size;
}

}  // namespace

void GameScene::AddSpineEff(GameCoin* host, int effect) {
    const EffectEntry* entry = findEffect(effect);
    if (!entry) return;
    if (entry->placement != Placement::Notice && !host) return;

    const int variant = drawVariant(*entry);
    // Effect skeletons are reused once their piece lets them go: a clear that shows dozens of
    // effects in one frame would otherwise build (and later tear down) a node for each.
    const auto slot = static_cast<std::size_t>(entry - kCatalogue) * kVariantSlots + static_cast<std::size_t>(variant);
    if (effectSpines.size() <= slot) effectSpines.resize(std::size(kCatalogue) * kVariantSlots);
    mySpine* spine = takeSpine(effectSpines[slot], *entry, variant, effectClock);
    if (!spine) return;  // the engine has logged the missing file; the game goes on without it
    // A looping effect loops from its first pass. The pool's skeletons have their animation
    // (a file without it is logged again).
    if (!spine->restartAnimation(1, entry->loop)) spine->setAnimation(1, "animation", entry->loop);
    const pe::Vec2 centre(cellSize * 0.5f, cellSize * 0.5f);
    if (spine->getPosition() != centre) spine->setPosition(centre);  // once, for most skeletons

    switch (entry->placement) {
    case Placement::Pooled: {
        GameCoin* piece = getNewEffCoin();
        if (!piece) return;
        piece->removeAllChildrenWithCleanup(true);
        if (!blankPicture) blankPicture = coinTexture(0);
        if (!dressedBlank(*piece, blankPicture, coinScale)) setNewCoin(piece, 0);
        piece->setLocalZOrder(entry->z);
        piece->setPosition(host->getPosition());
        piece->setVisible(true);
        if (!pooledEffectsCut) piece->addChild(spine);
        if (effect == kColourBombGlow) {
            // Registered with the bomb's cell so that the colour bomb finds it again and the pool
            // does not hand it out while the beams fly.
            piece->setIndex(host->getIndex());
            piece->setType(tile::kColourBomb);
            piece->setState(tile::state::kMoving);
        }
        break;
    }
    case Placement::Host:
        if (entry->blankHost) setNewCoin(host, 0);
        host->setLocalZOrder(entry->z);
        host->addChild(spine);
        break;
    case Placement::Notice:
        if (!moveNoticeCoin) return;
        moveNoticeCoin->setLocalZOrder(entry->z);
        moveNoticeCoin->addChild(spine);
        break;
    }
}

namespace {

/// The effects a turn shows by the dozen, and how many skeletons of each variant the pool makes
/// before play: the piece-clear effect (on nearly every effect piece at once), the effects of
/// special pieces being made and fired, and those the end-of-level bonus shows on every piece
/// it converts; then one or two of those that first show in the busiest frames (a bomb's and a
/// colour bomb's glows, the butterflies of a colour bomb).
struct Prepared {
    int effect;
    std::size_t count;
};
constexpr Prepared kPrepared[] = {{0, 36}, {23, 16}, {33, 16}, {24, 6}, {1, 4},  {2, 4},  {3, 2},
                                  {4, 2},  {31, 4},  {32, 4},  {12, 1}, {25, 1}, {26, 1}, {27, 2},
                                  {6, 1},  {7, 1},   {8, 1},   {9, 1},  {10, 1}};

}  // namespace

void GameScene::prepareEffectSpines() {
    // Every effect piece carries a skeleton sooner or later: its room for one is made now.
    for (GameCoin* piece : effCoinList) piece->reserveChildren(1);
    if (!effectSpines.empty()) return;
    effectSpines.resize(std::size(kCatalogue) * kVariantSlots);
    for (const Prepared& prepared : kPrepared) {
        const EffectEntry* entry = findEffect(prepared.effect);
        if (!entry) continue;
        const auto first = static_cast<std::size_t>(entry - kCatalogue) * kVariantSlots;
        const int variants = entry->variants == Variants::None ? 0 : 3;
        for (int variant = variants == 0 ? 0 : 1; variant <= variants; ++variant) {
            EffectSpinePool& pool = effectSpines[first + static_cast<std::size_t>(variant)];
            const std::string folder = effectFolder(*entry, variant);
            while (pool.spines.size() < prepared.count)
                if (!addSpine(pool, folder, effectClock)) break;  // logged; the effect is left out when it is asked for
        }
    }
}

GameCoin* GameScene::getNewEffCoin() {
    const int count = static_cast<int>(effCoinList.size());
    if (count == 0) return nullptr;
    // Pieces in state 3 are busy (a goal flight, a beam, a registered glow), and so is a butterfly
    // in flight (visible, state 4): reused, it would never land. When every piece is busy the
    // next one in turn is reused rather than searching forever.
    const int start = effCoinCursor;
    GameCoin* piece = nullptr;
    for (int tries = 0; tries < count; ++tries) {
        effCoinCursor = effCoinCursor + 1 < count ? effCoinCursor + 1 : 0;
        piece = effCoinList[static_cast<std::size_t>(effCoinCursor)];
        const bool flying = piece->getState() == tile::state::kConverging && piece->isVisible();
        if (piece->getState() != tile::state::kMoving && !flying) break;
        piece = nullptr;
    }
    if (!piece) {
        effCoinCursor = (start + 1) % count;
        piece = effCoinList[static_cast<std::size_t>(effCoinCursor)];
    }
    piece->setAnchorPoint(pe::Vec2(0.5f, 0.5f));
    piece->flyingToGoal = false;  // whatever it flew before, it is handed out afresh
    return piece;
}

GameCoin* GameScene::getEffCoinByIndex(int index, int code) const {
    for (GameCoin* piece : effCoinList)
        if (piece->getIndex() == index && piece->getType() == code) return piece;
    return nullptr;
}

bool GameScene::isThereFly() const {
    for (const GameCoin* piece : effCoinList)
        if (piece->isVisible() && piece->getState() == tile::state::kConverging) return true;
    return false;
}

bool GameScene::isThereFlyCoinOne(int column) const {
    if (column < 0 || column >= boardWidth) return false;
    for (int row = 0; row < boardHeight; ++row) {
        const GameCoin* piece = getCoinById(row * boardWidth + column);
        if (piece->getState() == tile::state::kConverging && piece->isVisible()) return true;
    }
    return false;
}
