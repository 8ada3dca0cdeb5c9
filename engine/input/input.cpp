/*
 * Keeps the latest keyboard and mouse state in one shared State and answers queries by name from
 * it. Feed replaces the keyboard state and works out mouse movement and the held button from the
 * frame's pointer events. The getters only read, so their answers hold until the next Feed or
 * reset.
 */
#include "engine/input/input.h"

#include <cctype>
#include <string>

#include "engine/core/singletons.h"

namespace engine {
namespace {

struct State {
    KeyboardState keys;
    bool mouseHeld = false;
    Vec2 lastMouse{0};
    Vec2 mouseDelta{0};
    // False until the first mouse event, which has no earlier position to measure a movement from.
    bool haveMouse = false;
};

// A button held when the world was reset is not held in the next one.
State& S() { return Singletons::Instance<State>(); }

// Ignores case. Letters and digits are found by offset, "c" being Key::A + 2, so Key must keep A
// to Z and Num0 to Num9 contiguous and in order.
Key KeyByName(std::string_view name) {
    std::string n(name);
    // The unsigned char step matters because tolower is undefined for negative values other than
    // EOF.
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
    if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<Key>(static_cast<int>(Key::Num0) + (n[0] - '0'));
    if (n == "space") return Key::Space;
    if (n == "left") return Key::Left;
    if (n == "right") return Key::Right;
    if (n == "up") return Key::Up;
    if (n == "down") return Key::Down;
    if (n == "return" || n == "enter") return Key::Enter;
    if (n == "escape") return Key::Escape;
    if (n == "left shift" || n == "shift") return Key::Shift;
    if (n == "left ctrl" || n == "ctrl") return Key::Control;
    return Key::Unknown;
}

// Opposite keys held together cancel to 0, and two keys for the same side still count as 1.
float Pair(Key negative, Key positive, Key negative2, Key positive2) {
    const KeyboardState& k = S().keys;
    float v = 0;
    if (k.IsDown(positive) || k.IsDown(positive2)) v += 1;
    if (k.IsDown(negative) || k.IsDown(negative2)) v -= 1;
    return v;
}

}  // namespace

void Input::Feed(const InputFrame& frame) {
    State& s = S();
    s.keys = frame.keys;
    // Movement is per frame, so a frame without mouse events reads 0, while mouseHeld and
    // lastMouse carry over.
    s.mouseDelta = Vec2(0);
    for (const PointerEvent& e : frame.pointers) {
        if (e.pointerId != kMousePointerId) continue;
        // Sums the steps between events: from x = 100, events at 104 and 110 add 4 and 6, and
        // "Mouse X" then reads 1.0.
        if (s.haveMouse) s.mouseDelta += e.position - s.lastMouse;
        s.lastMouse = e.position;
        s.haveMouse = true;
        if (e.phase == PointerPhase::Down) s.mouseHeld = true;
        if (e.phase == PointerPhase::Up) s.mouseHeld = false;
    }
}

float Input::GetAxis(std::string_view name) {
    const State& s = S();
    if (name == "Horizontal") return Pair(Key::A, Key::D, Key::Left, Key::Right);
    if (name == "Vertical") return Pair(Key::S, Key::W, Key::Down, Key::Up);
    if (name == "Jump") return s.keys.IsDown(Key::Space) ? 1.0f : 0.0f;
    // Fire1 is the left mouse button (or Ctrl), Fire2 the X key: the desktop has no second finger.
    if (name == "Fire1") return (s.mouseHeld || s.keys.IsDown(Key::Control)) ? 1.0f : 0.0f;
    if (name == "Fire2") return s.keys.IsDown(Key::X) ? 1.0f : 0.0f;
    if (name == "Mouse X") return s.mouseDelta.x / 10.0f;
    if (name == "Mouse Y") return s.mouseDelta.y / 10.0f;
    return 0;
}

bool Input::GetKey(std::string_view name) {
    Key k = KeyByName(name);
    // A name that maps to no key reads as not held.
    return k != Key::Unknown && S().keys.IsDown(k);
}

bool Input::GetKeyDown(std::string_view name) {
    Key k = KeyByName(name);
    return k != Key::Unknown && S().keys.WasPressed(k);
}

bool Input::GetKeyUp(std::string_view name) {
    Key k = KeyByName(name);
    return k != Key::Unknown && S().keys.WasReleased(k);
}

// Also forgets the last mouse position, so the next mouse event gives no jump.
void Input::Reset() { S() = State{}; }

}  // namespace engine
