// The bot's sense of the arena's traps: which floor button is worth stepping on now (its trap is
// ready and a fighting enemy stands in the trap's reach, the "Reach" node the arena places beside
// each button, scaled to the zone's footprint). Pure reads of the level; main thread only.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

struct TrapChoice {
    engine::Vec2 button{0};  // world x, z of the button's centre
    bool hold = false;       // the trap works only while the button is held (spikes)
    bool held = false;       // the fighter is on it now
    bool repeats = false;    // each press fires again (a cannon battery)
};

// The nearest button to `fighter` worth pressing for these enemies (world x, z), if any; traps
// that fire on every press count only when `repeatsToo`.
std::optional<TrapChoice> ButtonWorthPressing(engine::GameObject* level, engine::Vec2 fighter,
                                              const std::vector<engine::Vec2>& enemies, bool repeatsToo = true);

}  // namespace game
