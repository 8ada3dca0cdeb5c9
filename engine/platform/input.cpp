/*
 * Turns keys into names and back, and tracks which keys are held along with the current frame's
 * presses and releases.
 */
#include "engine/platform/input.h"

namespace engine {
namespace {

// Must keep the order of Key from Left to Control: KeyName indexes by distance from Key::Left, so
// Space, 4 past it, finds entry 4.
constexpr std::string_view kNamedKeys[] = {"Left", "Right", "Up", "Down", "Space", "Enter",
                                           "Escape", "Tab", "Shift", "Control"};
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kDigits = "0123456789";

}  // namespace

std::string_view KeyName(Key key) {
    const int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return kLetters.substr(static_cast<size_t>(k - static_cast<int>(Key::A)), 1);
    if (key >= Key::Num0 && key <= Key::Num9)
        return kDigits.substr(static_cast<size_t>(k - static_cast<int>(Key::Num0)), 1);
    if (key >= Key::Left && key < Key::Count) return kNamedKeys[k - static_cast<int>(Key::Left)];
    return {};
}

Key KeyFromName(std::string_view name) {
    for (int k = static_cast<int>(Key::A); k < static_cast<int>(Key::Count); ++k) {
        if (KeyName(static_cast<Key>(k)) == name) return static_cast<Key>(k);
    }
    return Key::Unknown;
}

void KeyboardState::SetDown(Key key, bool isDown) {
    size_t i = Index(key);
    // A repeated down for a held key stops here, so it makes no second press. A tap within one
    // frame leaves both edges set.
    if (key == Key::Unknown || i >= kCount || down_[i] == isDown) return;
    down_[i] = isDown;
    (isDown ? pressed_ : released_)[i] = true;
}

void KeyboardState::BeginFrame() {
    pressed_.fill(false);
    released_.fill(false);
}

}  // namespace engine
