#pragma once
// What winning a level earns: stars from the final score, and coins for stars not earned on the
// level before.
#include <algorithm>
#include <array>

namespace level_rewards {

constexpr int kTwoStarScore = 2500;
constexpr int kThreeStarScore = 6000;
/// Coins a level has paid in all once it has been won with 0, 1, 2 or 3 stars.
constexpr std::array<int, 4> kCumulativeCoins{0, 1, 3, 7};

/// 1 below 2500, 2 below 6000, else 3.
constexpr int starsForScore(int score) {
    if (score < kTwoStarScore) return 1;
    if (score < kThreeStarScore) return 2;
    return 3;
}

/// Coins for winning with `stars` when `storedStars` were won before: the difference of the
/// cumulative values, never below 0. Star counts outside 0..3 are clamped.
constexpr int coinReward(int stars, int storedStars) {
    const int now = kCumulativeCoins[std::size_t(std::clamp(stars, 0, 3))];
    const int before = kCumulativeCoins[std::size_t(std::clamp(storedStars, 0, 3))];
    return std::max(0, now - before);
}

}  // namespace level_rewards
