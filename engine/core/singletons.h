// core/singletons: one registry of the process-wide instances (the game's singletons, engine
// services), so a test can tear every one down and start from a fresh world.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class Singletons {
public:
    // reset() destroys the instance; it runs at most once, on ResetAll, newest first.
    static void Register(std::function<void()> reset);
    static void ResetAll();

    // The process-wide T, made on first use and destroyed by ResetAll (then made anew on the
    // next use). For module state that lives in one source file.
    template <class T>
    static T& Instance() {
        static std::unique_ptr<T> slot;
        if (!slot) {
            slot = std::make_unique<T>();
            Register([] { slot.reset(); });
        }
        return *slot;
    }
};

}  // namespace engine
