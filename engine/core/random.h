// core/random: the one seedable random generator; every random choice goes through it so a
// run with a given seed is reproducible. Singletons::ResetAll starts it over from its first seed.
// Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // Uniform int in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    static float Value();  // [0, 1]
};

}  // namespace engine
