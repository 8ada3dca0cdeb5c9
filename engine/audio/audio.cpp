/*
 * Runs the sound output through one State that holds the mode, the SDL device and the mixer. Start
 * opens the device at once, leaves it to OnUserGesture, or stays silent; StartManual creates a
 * mixer without a device. SDL calls Pull with a raw pointer to the mixer, so the mixer must exist
 * before the device is unpaused and outlive it until it is closed.
 */
#include "engine/audio/audio.h"

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/platform/host.h"

namespace engine {
namespace {

struct State {
    AudioOutput output = AudioOutput::Off;
    bool deviceWanted = false;
    bool toldSilent = false;
    bool waitingForGesture = false;  // a browser opens the device on the first touch
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<Mixer> mixer;
    // The destructor body runs before the members are destroyed, so the callback has stopped by
    // the time the mixer goes away.
    ~State() {
        if (device != 0) {
            SDL_CloseAudioDevice(device);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
};

State& S() { return Singletons::Instance<State>(); }

void Silent(State& s, const std::string& why) {
    // Close does not reset toldSilent, so only the first reason is logged.
    if (s.toldSilent) return;
    s.toldSilent = true;
    Log::Info("audio: " + why + "; sounds are silent");
}

void Pull(void* userdata, Uint8* stream, int len) {
    auto* mixer = static_cast<Mixer*>(userdata);
    // len is in bytes and Mix takes frames: 8192 bytes / (4 * 2) = 1024 stereo frames.
    mixer->Mix(reinterpret_cast<float*>(stream), static_cast<size_t>(len) / (sizeof(float) * AudioClip::kChannels));
}

bool OpenDevice(State& s) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Silent(s, std::string("SDL audio unavailable (") + SDL_GetError() + ")");
        return false;
    }
    auto mixer = std::make_unique<Mixer>();
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 1024;
    want.callback = Pull;
    want.userdata = mixer.get();
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device differs
    if (s.device == 0) {
        Silent(s, std::string("no audio device (") + SDL_GetError() + ")");
        // Balances the successful SDL_InitSubSystem above; the local mixer is freed on return.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    s.mixer = std::move(mixer);
    s.output = AudioOutput::Device;
    // SDL opens devices paused, so callbacks begin here, once the state is complete.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

}  // namespace

bool Audio::Start(bool headless) {
    Close();
    State& s = S();
    s.deviceWanted = !headless;
    if (headless) {
        Silent(s, "headless run, no output device opened");
        return false;
    }
    if (host::AudioWaitsForGesture()) {
        s.waitingForGesture = true;
        Log::Info("audio: the output opens on the first touch");
        return false;
    }
    return OpenDevice(s);
}

void Audio::OnUserGesture() {
    State& s = S();
    if (!s.waitingForGesture) return;
    // Cleared before the attempt, so a failed open is not repeated on every later gesture.
    s.waitingForGesture = false;
    if (OpenDevice(s)) Log::Info("audio: output started");
}

void Audio::StartManual() {
    Close();
    State& s = S();
    s.mixer = std::make_unique<Mixer>();
    s.output = AudioOutput::Manual;
}

void Audio::Close() {
    State& s = S();
    if (s.device != 0) {
        SDL_CloseAudioDevice(s.device);  // waits for the callback to return
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        s.device = 0;
    }
    s.mixer.reset();
    s.output = AudioOutput::Off;
    s.waitingForGesture = false;
}

AudioOutput Audio::Output() { return S().output; }
bool Audio::DeviceWanted() { return S().deviceWanted; }
Mixer* Audio::mixer() { return S().mixer.get(); }

void Audio::NoteSilent() { Silent(S(), "output not started"); }

}  // namespace engine
