/*
 * Keeps one width and height behind static accessors, created on first use.
 */
#include "engine/render/screen.h"

#include <algorithm>

#include "engine/core/singletons.h"

namespace engine {
namespace {

struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    bool registered = false;
};

ScreenState& State() {
    static ScreenState state;
    if (!state.registered) {
        state.registered = true;
        // The reset replaces the whole state, and with it clears registered, so the next State()
        // call registers the callback again.
        Singletons::Register([] { State() = ScreenState{}; });
    }
    return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetSize(int w, int h) {
    ScreenState& s = State();
    s.width = std::max(w, 1);
    s.height = std::max(h, 1);
}

}  // namespace engine
