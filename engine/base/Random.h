#pragma once
// The game's randomness: the C library's generator, never seeded by the library itself.
#include <cstdlib>

namespace pe {

/// Uniform in [0, 1), drawn from rand().
inline float random01() { return static_cast<float>(std::rand() / (static_cast<double>(RAND_MAX) + 1.0)); }
/// Seeds the C library's generator (hosts only: the desktop game from the clock, the simulator
/// from its --seed).
inline void seedRandom(unsigned seed) { std::srand(seed); }

}  // namespace pe
