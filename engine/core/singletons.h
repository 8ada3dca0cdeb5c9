// core/singletons: one registry of the process-wide instances (the game's singletons, engine
// services), so a test can tear every one down and start from a fresh world.
//
// ResetAll is the one orderly teardown. The slots holding the instances are never destroyed
// by static destruction: when a library calls exit() in mid-run (Xlib does when the display
// goes away) the exit handlers would destroy them in the order they happened to be made, the
// scene after the audio its sources stop. Without ResetAll the system takes the memory back.
// Declare a slot as `static auto& slot = *new std::unique_ptr<T>;`.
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
        static auto& slot = *new std::unique_ptr<T>;
        if (!slot) {
            slot = std::make_unique<T>();
            Register([] { slot.reset(); });
        }
        return *slot;
    }
};

}  // namespace engine
