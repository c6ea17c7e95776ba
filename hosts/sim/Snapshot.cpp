/*
 * Turns the state of a running session into one JSON object. `take` gathers the parts in a fixed
 * order, and the helpers build arrays and objects with the caller's allocator, so the result
 * depends on that allocator staying alive. Board parts are read straight from the game scene's
 * members, while profile, sounds and host calls come from the session's services and are written
 * with or without a board. Taking the sounds and host calls empties their records, so consecutive
 * snapshots split them between them without overlap.
 */
#include "hosts/sim/Snapshot.h"

#include <cmath>

#include "engine/audio/null/NullAudio.h"
#include "engine/content/settings/Base64.h"
#include "game/board/GameScene.h"
#include "game/level/LevelManager.h"
#include "game/shell/Popup.h"
#include "hosts/sim/SimSession.h"

namespace pebbleton::sim {
namespace {

using Allocator = pe::JsonDocument::AllocatorType;

constexpr int kMouseTag = 1614;

// Passing the allocator makes RapidJSON copy the characters. Many callers hand in temporaries,
// which a value that merely referred to them would outlive.
pe::JsonValue text(const std::string& value, Allocator& allocator) { return pe::JsonValue(value.c_str(), allocator); }

/// [[cell, code], ...] of an overlay layer, in the list's order.
pe::JsonValue layer(const pe::RefVector<GameCoin>& list, Allocator& allocator) {
    pe::JsonValue entries(rapidjson::kArrayType);
    for (const GameCoin* coin : list) {
        pe::JsonValue entry(rapidjson::kArrayType);
        entry.PushBack(coin->getIndex(), allocator).PushBack(coin->getType(), allocator);
        // RapidJSON moves the value in and leaves `entry` null, which is why each round makes a
        // new one.
        entries.PushBack(entry, allocator);
    }
    return entries;
}

pe::JsonValue cells(const GameScene& game, Allocator& allocator) {
    pe::JsonValue list(rapidjson::kArrayType);
    // No cell number is written: an entry's position in the array is its position in `coinList`,
    // so nothing may be skipped here.
    for (const GameCoin* coin : game.coinList) {
        pe::JsonValue cell(rapidjson::kObjectType);
        cell.AddMember("code", coin->getType(), allocator);
        cell.AddMember("state", coin->getState(), allocator);
        cell.AddMember("visible", coin->isVisible(), allocator);
        // Records whether the piece has a direct child with this tag, not anything about that
        // child.
        cell.AddMember("mouse", coin->getChildByTag(kMouseTag) != nullptr, allocator);
        list.PushBack(cell, allocator);
    }
    return list;
}

// The overlay lists hold entries for the pieces they contain, so each entry names its cell. The
// belt is written as bare codes instead, where the position in the array carries the meaning. The
// keys are string literals, which RapidJSON refers to without copying.
pe::JsonValue layers(const GameScene& game, Allocator& allocator) {
    pe::JsonValue all(rapidjson::kObjectType);
    all.AddMember("glass", layer(game.glassList, allocator), allocator);
    all.AddMember("grease", layer(game.greaseList, allocator), allocator);
    all.AddMember("snow", layer(game.snowList, allocator), allocator);
    all.AddMember("cake", layer(game.cakeList, allocator), allocator);
    all.AddMember("whiteStone", layer(game.whiteStoneList, allocator), allocator);
    all.AddMember("iceCake", layer(game.iceCakeList, allocator), allocator);
    pe::JsonValue belts(rapidjson::kArrayType);
    for (const int code : game.beltCodes) belts.PushBack(code, allocator);
    all.AddMember("belt", belts, allocator);
    return all;
}

// Goals keep the order of the scene's own list, and the counts are written as they stand at this
// moment.
pe::JsonValue goals(GameScene& game, Allocator& allocator) {
    pe::JsonValue list(rapidjson::kArrayType);
    for (const TargetNode* goal : game.return_tarArry()) {
        pe::JsonValue entry(rapidjson::kObjectType);
        entry.AddMember("kind", goal->kind, allocator).AddMember("count", goal->count, allocator);
        list.PushBack(entry, allocator);
    }
    return list;
}

pe::JsonValue flags(const GameScene& game, Allocator& allocator) {
    pe::JsonValue all(rapidjson::kObjectType);
    // The table pairs each output key with the flag's value at the time of the call. A new flag
    // needs just one more row.
    const std::pair<const char*, bool> table[] = {
        {"inputLocked", game.inputLocked},         {"goalsComplete", game.goalsComplete},
        {"levelEnding", game.levelEnding},         {"outOfMovesShown", game.outOfMovesShown},
        {"completionShown", game.completionShown}, {"bonusMode", game.bonusMode},
        {"shuffling", game.shuffling},             {"effectRunning", game.effectRunning},
        {"movesExhausted", game.movesExhausted},   {"noMoveYet", game.noMoveYet},
    };
    // `StringRef` stores the pointer without copying. That holds here because the names are string
    // literals, which outlive the local table; a name built at run time would have to be copied.
    for (const auto& [name, value] : table) all.AddMember(rapidjson::StringRef(name), pe::JsonValue(value), allocator);
    return all;
}

pe::JsonValue profile(const pe::SettingsStore& store, Allocator& allocator) {
    pe::JsonValue all(rapidjson::kObjectType);
    for (const std::string& key : store.keys()) {
        const std::optional<pe::SettingsValue> value = store.getValueForKey(key);
        // A key for which the store gives no value is left out rather than written as null.
        if (!value) continue;
        pe::JsonValue json;
        if (const int* n = std::get_if<int>(&*value)) {
            json.SetInt(*n);
        } else if (const bool* b = std::get_if<bool>(&*value)) {
            json.SetBool(*b);
        } else {
            // Whatever is neither int nor bool is taken as a byte blob. `std::get` throws
            // `std::bad_variant_access` for any other alternative, so a new value type needs its
            // own branch above.
            json = text(pe::encodeBase64(std::get<pe::SettingsData>(*value)), allocator);
        }
        // The key is copied as well, since the list of keys lives no longer than this loop.
        all.AddMember(text(key, allocator), json, allocator);
    }
    return all;
}

/// The files of the sounds played since the last take: effects and tunes, in order.
pe::JsonValue sounds(pe::NullAudio& audio, Allocator& allocator) {
    pe::JsonValue list(rapidjson::kArrayType);
    // `takeCalls` hands over the whole record, so calls to other methods are dropped here and will
    // not turn up in a later snapshot.
    for (const pe::AudioCall& call : audio.takeCalls()) {
        if (call.method == "playEffect" || call.method == "playBackgroundMusic") list.PushBack(text(call.file, allocator), allocator);
    }
    return list;
}

}  // namespace

// Call it once per wanted snapshot, as a second call at the same moment finds the sound and host
// records already emptied. Times are rounded to three decimals: 61 frames of 1/60 second,
// 1.01666..., become 1.017.
pe::JsonValue Snapshot::take(SimSession& session, const std::string& label, Allocator& allocator) {
    pe::JsonValue shot(rapidjson::kObjectType);
    shot.AddMember("label", text(label, allocator), allocator);
    // Milliseconds are as fine as a frame needs and keep the number short.
    shot.AddMember("time", std::round(session.time() * 1000.0) / 1000.0, allocator);
    shot.AddMember("scene", text(session.sceneName(), allocator), allocator);
    pe::JsonValue dialogs(rapidjson::kArrayType);
    for (const Popup* popup : session.dialogs()) dialogs.PushBack(text(SimSession::className(*popup), allocator), allocator);
    shot.AddMember("dialogs", dialogs, allocator);

    GameScene* game = session.game();
    const pe::RefPtr<Level>& current = LevelManager::getInstance()->currentLevel;
    // The level the scene is playing comes first, then the manager's current one, for instance
    // while the map is on screen, and 0 if there is neither.
    const int level = game && game->level ? game->level->number : current ? current->number : 0;
    shot.AddMember("level", level, allocator);
    // Takes a callable rather than a value, so that `game` is not dereferenced when it is null.
    // The key is still written, with null, and the object keeps the same shape on every screen.
    const auto orNull = [&](auto make) { return game ? pe::JsonValue(make()) : pe::JsonValue(rapidjson::kNullType); };
    shot.AddMember("moves", orNull([&] { return pe::JsonValue(game->getMoveCNT()); }), allocator);
    shot.AddMember("score", orNull([&] { return pe::JsonValue(game->getScoreCNT()); }), allocator);
    shot.AddMember("width", orNull([&] { return pe::JsonValue(game->boardWidth); }), allocator);
    shot.AddMember("height", orNull([&] { return pe::JsonValue(game->boardHeight); }), allocator);
    shot.AddMember("cells", orNull([&] { return cells(*game, allocator); }), allocator);
    shot.AddMember("layers", orNull([&] { return layers(*game, allocator); }), allocator);
    shot.AddMember("goals", orNull([&] { return goals(*game, allocator); }), allocator);
    // The stars are copied number by number, in the order the scene holds them.
    shot.AddMember("stars", orNull([&] {
                       pe::JsonValue stars(rapidjson::kArrayType);
                       for (const int star : game->starShown) stars.PushBack(star, allocator);
                       return stars;
                   }),
                   allocator);
    shot.AddMember("flags", orNull([&] { return flags(*game, allocator); }), allocator);
    shot.AddMember("profile", profile(session.settings(), allocator), allocator);
    shot.AddMember("sounds", sounds(session.audio(), allocator), allocator);
    shot.AddMember("host", session.host().takeSnapshotCalls(allocator), allocator);
    return shot;
}

}  // namespace pebbleton::sim
