/*
 * Counts vibration requests and turns each into one rumble pulse. A request first tries the host's
 * own call and goes on to an SDL device only if that one doesn't take it. The device is opened by
 * the first request that gets that far, and the result, device or none, is kept in one shared
 * state.
 */
#include "engine/audio/haptics.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/platform/host.h"

namespace engine {
namespace {

struct State {
    int requests = 0;
    bool tried = false;
    SDL_Haptic* haptic = nullptr;
    // A non-null haptic means the SDL subsystem is still held; the failure paths in Device have
    // already given it back.
    ~State() {
        if (haptic) {
            SDL_HapticClose(haptic);
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }
};

State& S() { return Singletons::Instance<State>(); }

// Opens the first haptic device once; explains once why there is none.
SDL_Haptic* Device(State& s) {
    if (s.tried) return s.haptic;
    // Set before the attempt, so a failure is remembered too and is neither retried nor logged
    // again.
    s.tried = true;
    if (!Audio::DeviceWanted()) {
        Log::Info("haptics: no device output in this run; vibration is off");
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("haptics: SDL haptics unavailable (") + SDL_GetError() + "); vibration is off");
        return nullptr;
    }
    if (SDL_NumHaptics() < 1) {
        Log::Info("haptics: no vibration device; vibration is off");
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        return nullptr;
    }
    s.haptic = SDL_HapticOpen(0);
    // A device that opens but cannot rumble counts as none; clearing it leads into the branch
    // below.
    if (s.haptic && SDL_HapticRumbleInit(s.haptic) != 0) {
        SDL_HapticClose(s.haptic);
        s.haptic = nullptr;
    }
    if (!s.haptic) {
        Log::Info(std::string("haptics: cannot rumble (") + SDL_GetError() + "); vibration is off");
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    return s.haptic;
}

}  // namespace

void Haptics::Vibrate() {
    State& s = S();
    ++s.requests;
    // A browser vibrates through its own call; SDL has no haptics there.
    if (Audio::DeviceWanted() && host::Vibrate(kPulseMilliseconds)) return;
    if (SDL_Haptic* h = Device(s)) SDL_HapticRumblePlay(h, 0.75f, kPulseMilliseconds);
}

int Haptics::RequestCount() { return S().requests; }

}  // namespace engine
