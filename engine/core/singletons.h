// core/singletons: one registry of the process-wide instances (the game's singletons, engine
// services), so a test can tear every one down and start from a fresh world.
#pragma once

#include <functional>

namespace engine {

class Singletons {
public:
    // reset() destroys the instance; it runs at most once, on ResetAll, newest first.
    static void Register(std::function<void()> reset);
    static void ResetAll();
};

}  // namespace engine
