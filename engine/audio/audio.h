// audio: the sound output of the run: one SDL audio device fed by the mixer, or nothing at all
// (headless runs, no sound device), in which case every source is silent and inert.
// Depends on core (log, singletons), SDL audio and assets (clips). Never blocks a frame.
#pragma once

#include "engine/audio/mixer.h"

namespace engine {

enum class AudioOutput {
    Off,     // nothing plays; sources do nothing
    Device,  // the system's default output device pulls from the mixer
    Manual,  // no device; whoever owns the run pulls samples with mixer()->Mix (tests, offline)
};

// Main thread only. Output starts Off; Singletons::ResetAll closes it again.
class Audio {
public:
    // Opens the default output unless headless. When audio stays off (headless, or SDL audio
    // cannot start) one info line says so. Returns whether a device is open. Where the host
    // lets sound start only after a gesture (a browser), the output waits for OnUserGesture.
    static bool Start(bool headless);
    // The player lifted a finger or pressed a key: opens an output that was waiting for it.
    static void OnUserGesture();
    static void StartManual();
    static void Close();

    static AudioOutput Output();
    // Whether Start was asked for real output (vibration follows the same rule).
    static bool DeviceWanted();
    // The mixer while output is Device or Manual; null while Off.
    static Mixer* mixer();
    // Sources call this when asked to play while output is Off: logs one info line per run.
    static void NoteSilent();
};

}  // namespace engine
