#include "engine/platform/input.h"

namespace engine {

void KeyboardState::SetDown(Key key, bool isDown) {
    size_t i = Index(key);
    if (key == Key::Unknown || i >= kCount || down_[i] == isDown) return;
    down_[i] = isDown;
    (isDown ? pressed_ : released_)[i] = true;
}

void KeyboardState::BeginFrame() {
    pressed_.fill(false);
    released_.fill(false);
}

}  // namespace engine
