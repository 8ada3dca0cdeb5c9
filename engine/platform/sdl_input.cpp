/*
 * Maps SDL input onto the engine's per-frame input record, so game code sees one kind of pointer
 * and one key state. Translate is the entry point: it picks a handler by event type, and the
 * handler appends to the InputFrame it is given. Pointer positions pass through FromWindow or
 * FromNormalized, which rely on the sizes last given to SetSizes, so those must be refreshed when
 * the window changes. The one piece of input state kept between events is whether the left mouse
 * button is down.
 */
#include "engine/platform/sdl_input.h"

#include <algorithm>

namespace engine {

Key KeyFromSdl(SDL_Keycode code) {
    // The offset arithmetic needs Key::A onwards to be consecutive and in alphabetical order:
    // SDLK_c is 2 past SDLK_a, so it becomes Key::A + 2. The digits below depend on Num0 onwards
    // in the same way.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    switch (code) {
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return Key::Shift;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return Key::Control;
        default: return Key::Unknown;
    }
}

void SdlInputTranslator::SetSizes(SurfaceSize window, SurfaceSize drawable) {
    // At least 1 on each side, because FromWindow divides by the window size and a window can
    // report 0.
    window_ = {std::max(window.width, 1), std::max(window.height, 1)};
    drawable_ = {std::max(drawable.width, 1), std::max(drawable.height, 1)};
}

// Scales from window units to pixels, then flips y, since SDL counts down from the top. With a
// window of 800x600 and a drawable of 1600x1200, (100, 50) becomes (200, 1200 - 100) = (200,
// 1100).
Vec2 SdlInputTranslator::FromWindow(int x, int y) const {
    float sx = static_cast<float>(drawable_.width) / static_cast<float>(window_.width);
    float sy = static_cast<float>(drawable_.height) / static_cast<float>(window_.height);
    return {static_cast<float>(x) * sx, static_cast<float>(drawable_.height) - static_cast<float>(y) * sy};
}

// SDL gives finger positions as fractions of the window, so only the drawable size matters: (0.25,
// 0.25) on 1600x1200 becomes (400, 900).
Vec2 SdlInputTranslator::FromNormalized(float x, float y) const {
    return {x * static_cast<float>(drawable_.width), (1.0f - y) * static_cast<float>(drawable_.height)};
}

void SdlInputTranslator::Translate(const SDL_Event& event, InputFrame& frame) {
    switch (event.type) {
        case SDL_QUIT: frame.quitRequested = true; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: OnMouseButton(event.button, frame); break;
        case SDL_MOUSEMOTION: OnMouseMotion(event.motion, frame); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: OnFinger(event.tfinger, frame); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: OnKey(event.key, frame); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) frame.resized = true;
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) frame.focusChanges.push_back(true);
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) frame.focusChanges.push_back(false);
            break;
        default: break;
    }
}

void SdlInputTranslator::OnKey(const SDL_KeyboardEvent& e, InputFrame& frame) {
    Key key = KeyFromSdl(e.keysym.sym);
    bool down = e.type == SDL_KEYDOWN;
    // Only real changes pass: auto-repeat and a state the frame already holds are dropped, so
    // keyEvents has one entry per transition.
    if (key == Key::Unknown || e.repeat || frame.keys.IsDown(key) == down) return;
    frame.keys.SetDown(key, down);
    frame.keyEvents.push_back({key, down});
}

void SdlInputTranslator::OnMouseButton(const SDL_MouseButtonEvent& e, InputFrame& frame) {
    // SDL mirrors touches as mouse events; the finger events already carry them.
    if (e.which == SDL_TOUCH_MOUSEID || e.button != SDL_BUTTON_LEFT) return;
    bool down = e.type == SDL_MOUSEBUTTONDOWN;
    // Keeps Down and Up strictly alternating for the mouse pointer; an Up whose Down was never
    // seen is dropped.
    if (down == mouseDown_) return;
    mouseDown_ = down;
    frame.pointers.push_back({down ? PointerPhase::Down : PointerPhase::Up, kMousePointerId, FromWindow(e.x, e.y)});
}

void SdlInputTranslator::OnMouseMotion(const SDL_MouseMotionEvent& e, InputFrame& frame) {
    // Hovering is not reported: the mouse acts like a finger, which exists only while it presses.
    if (e.which == SDL_TOUCH_MOUSEID || !mouseDown_) return;
    frame.pointers.push_back({PointerPhase::Move, kMousePointerId, FromWindow(e.x, e.y)});
}

void SdlInputTranslator::OnFinger(const SDL_TouchFingerEvent& e, InputFrame& frame) {
    PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                         : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                  : PointerPhase::Move;
    frame.pointers.push_back({phase, static_cast<int64_t>(e.fingerId), FromNormalized(e.x, e.y)});
}

}  // namespace engine
