// platform/sdl_input: turns SDL events into the engine's pointer events and key state.
// Mouse and fingers alike become pointers in drawable pixels, bottom-left origin, y up.
#pragma once

#include <SDL.h>

#include "engine/platform/input.h"
#include "engine/platform/platform.h"

namespace engine {

Key KeyFromSdl(SDL_Keycode code);

class SdlInputTranslator {
public:
    // Window size in screen coordinates and drawable size in pixels differ on high-DPI screens.
    void SetSizes(SurfaceSize window, SurfaceSize drawable);
    // Appends what the event means to frame; events it does not know are ignored.
    void Translate(const SDL_Event& event, InputFrame& frame);

private:
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromNormalized(float x, float y) const;
    void OnKey(const SDL_KeyboardEvent& e, InputFrame& frame);
    void OnMouseButton(const SDL_MouseButtonEvent& e, InputFrame& frame);
    void OnMouseMotion(const SDL_MouseMotionEvent& e, InputFrame& frame);
    void OnFinger(const SDL_TouchFingerEvent& e, InputFrame& frame);

    SurfaceSize window_{1, 1};
    SurfaceSize drawable_{1, 1};
    bool mouseDown_ = false;
};

}  // namespace engine
