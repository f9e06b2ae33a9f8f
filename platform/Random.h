#pragma once
#include <cstdint>

namespace tl {

// The one random source of the game. Seedable, so a seeded run repeats.
class Random {
public:
    // A random integer uniform over a, a+1, ..., b-1; a when b <= a.
    static int Range(int a, int b);
    // A random real uniform in [a, b).
    static float Range(float a, float b);
    static void Seed(uint64_t seed);
    static void SeedFromEntropy();
};

}  // namespace tl
