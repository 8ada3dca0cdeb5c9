// platform/input: the input of one frame as the engine sees it: pointer events from mouse and
// touch alike, and the keyboard state for debug controls.
// Positions are pixels of the drawable surface with the origin at the bottom-left, y up.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class PointerPhase { Down, Move, Up };

// Mouse events use kMousePointerId; each finger keeps the id SDL gave it while it is down.
inline constexpr int64_t kMousePointerId = -1;

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    int64_t pointerId = kMousePointerId;
    Vec2 position{0, 0};  // pixels, bottom-left origin
};

// Keys the debug controls use; anything else is ignored.
enum class Key : uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
    Left, Right, Up, Down, Space, Enter, Escape, Tab, Shift, Control,
    Count
};

// "A".."Z", "0".."9", "Left", "Space", ... ; "" for Unknown. KeyFromName gives Unknown for
// any other text.
std::string_view KeyName(Key key);
Key KeyFromName(std::string_view name);

// A key going down or up, as it arrived.
struct KeyEvent {
    Key key = Key::Unknown;
    bool down = false;
};

class KeyboardState {
public:
    bool IsDown(Key key) const { return down_[Index(key)]; }
    // True only in the frame the key went down (or up).
    bool WasPressed(Key key) const { return pressed_[Index(key)]; }
    bool WasReleased(Key key) const { return released_[Index(key)]; }

    void SetDown(Key key, bool isDown);
    // Start of a frame: keeps what is held, forgets this frame's edges.
    void BeginFrame();

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    static constexpr size_t kCount = static_cast<size_t>(Key::Count);
    std::array<bool, kCount> down_{};
    std::array<bool, kCount> pressed_{};
    std::array<bool, kCount> released_{};
};

// Everything the platform gathered since the previous frame, in arrival order.
struct InputFrame {
    std::vector<PointerEvent> pointers;
    KeyboardState keys;
    std::vector<KeyEvent> keyEvents;  // the edges behind `keys`, for recording
    std::vector<bool> focusChanges;   // the window gained (true) or lost (false) the focus
    bool quitRequested = false;
    bool resized = false;
};

}  // namespace engine
