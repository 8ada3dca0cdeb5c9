#include "engine/core/random.h"

#include <random>

#include "engine/core/singletons.h"

namespace engine {
namespace {
// The stream is world state: ResetAll starts it over from the first seed, as a new process does,
// so a world built again after a reset draws the same numbers as the first one did.
struct Generator {
    std::mt19937_64 gen{0x5EEDu};
};
std::mt19937_64& Gen() { return Singletons::Instance<Generator>().gen; }
// Our own mapping from raw bits: std distributions differ between standard libraries.
double Unit() { return static_cast<double>(Gen()() >> 11) * (1.0 / 9007199254740991.0); }
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }
float Random::Value() { return static_cast<float>(Unit()); }
float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Gen()() % span));
}

}  // namespace engine
