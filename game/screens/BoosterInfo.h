#pragma once
// What the player is told about each booster: its title, its description and its picture.
// Shared by the booster mask of the game scene and the booster shop.
#include <array>
#include <string>

#include "game/services/GameConfig.h"

namespace booster_info {

constexpr int kTypeCount = 3;

constexpr std::array<const char*, kTypeCount> kTitles{"Hammer", "Cross Bomb", "Rainbow Bomb"};
constexpr std::array<const char*, kTypeCount> kDescriptions{
    "Remove a block by smashing it with the Hammer.",
    "The Cross Bomb will remove the blocks on the line you choose.",
    "The Rainbow Bomb will remove all the same color blocks you choose.",
};

inline bool isValid(BoosterType type) {
    const int t = static_cast<int>(type);
    return t >= 0 && t < kTypeCount;
}
/// Title and description of a valid type.
inline const char* title(BoosterType type) { return kTitles[static_cast<std::size_t>(type)]; }
inline const char* description(BoosterType type) { return kDescriptions[static_cast<std::size_t>(type)]; }
/// "resources/booster/buyburstp_%d.png" with type + 1.
inline std::string picture(BoosterType type) {
    return "resources/booster/buyburstp_" + std::to_string(static_cast<int>(type) + 1) + ".png";
}

}  // namespace booster_info
