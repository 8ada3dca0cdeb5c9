// platform/platform: the window, the GL ES 3 context and the input of the device, behind one
// interface so other targets (browser, Android) only add a folder. Depends on core and SDL2.
// Never blocks inside a frame, never draws, never touches scene state.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/input.h"

namespace engine {

struct PlatformConfig {
    std::string title = "Flingfist";
    // Portrait by default, the shape of a phone held upright (pixels).
    int width = 540;
    int height = 960;
    // No window, no GL: the null renderer draws nothing.
    bool headless = false;
    // Follow the display's refresh: vsync, and where vsync is missing or has no effect, wait
    // out the rest of each refresh after the present.
    bool vsync = true;
    // The waiting half of that; off for runs that step a fixed frame time as fast as they can.
    bool capWithoutVsync = true;
};

struct SurfaceSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
};

class Platform {
public:
    virtual ~Platform() = default;

    // True when a GL ES 3 context is current on this thread.
    virtual bool HasGraphics() const = 0;
    // Drains pending device events without waiting; call once per frame.
    virtual void PollEvents(InputFrame& frame) = 0;
    // Shows the frame drawn since the last call (no-op without a window); in a window, returns
    // at the display's pace (see PlatformConfig::vsync).
    virtual void Present() = 0;
    virtual SurfaceSize DrawableSize() const = 0;
    // Monotonic real time in seconds since the platform started.
    virtual double NowSeconds() const = 0;
    // Short name for logs ("sdl:offscreen", "headless").
    virtual std::string Describe() const = 0;
};

// Headless config gives the headless platform. Otherwise an SDL window with a GL ES 3 context;
// when that fails, the error is logged and the headless platform is returned instead.
std::unique_ptr<Platform> CreatePlatform(const PlatformConfig& config);

}  // namespace engine
