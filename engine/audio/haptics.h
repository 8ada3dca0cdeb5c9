// audio/haptics: one short vibration of the device, through SDL's haptic (rumble) support or,
// in a browser, the page's own vibration call.
// Inert, with one info line, in headless runs and on devices without a vibrator. Main thread.
#pragma once

namespace engine {

class Haptics {
public:
    static constexpr unsigned kPulseMilliseconds = 400;

    // Asks for one pulse; counted even when nothing can vibrate.
    static void Vibrate();
    // Pulses asked for since the start of the run.
    static int RequestCount();
};

}  // namespace engine
