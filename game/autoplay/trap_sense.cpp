/*
 * Goes through the level's trap buttons and keeps the nearest one whose trap can act now and has
 * an enemy in its zone. Ready sorts the traps by concrete type and sets the hold and repeats flags
 * that the loop filters on and the caller receives.
 */
#include "game/autoplay/trap_sense.h"

#include <cmath>
#include <limits>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/projectile/trap.h"

namespace game {
namespace {

// Whether the trap would do something if pressed now.
bool Ready(ITrap* trap, bool& hold, bool& repeats) {
    hold = repeats = false;
    if (auto* hammer = dynamic_cast<HammerTrap*>(trap)) return !hammer->isStart;
    if (auto* bob = dynamic_cast<BobTrap*>(trap)) return !bob->isStart;
    if (dynamic_cast<StabTrap*>(trap)) return hold = true;
    // A null trap fails the casts above and ends here as not ready, with `repeats` false.
    return repeats = trap != nullptr;  // a cannon battery fires on every press
}

bool InReach(const engine::Transform& reach, engine::Vec2 at) {
    // In the node's local space the scaled footprint is a unit square about the origin, so its
    // rotation and size need no separate handling. The node's own height stands in for the
    // enemy's, which is not known here.
    engine::Vec3 local = reach.InverseTransformPoint({at.x, reach.position().y, at.y});
    return std::abs(local.x) <= 0.5f && std::abs(local.z) <= 0.5f;
}

}  // namespace

std::optional<TrapChoice> ButtonWorthPressing(engine::GameObject* level, engine::Vec2 fighter,
                                              const std::vector<engine::Vec2>& enemies, bool repeatsToo) {
    if (!level) return std::nullopt;
    std::optional<TrapChoice> best;
    float bestDistance = std::numeric_limits<float>::max();
    for (TrapButton* button : level->GetComponentsInChildren<TrapButton>(false)) {
        TrapChoice choice;
        if (!Ready(button->trapProxy.get(), choice.hold, choice.repeats)) continue;
        // A battery fires on the press itself, so a button already held offers nothing new.
        if (choice.repeats && (!repeatsToo || button->Stay)) continue;
        engine::Transform* group = button->transform().parent();
        engine::Transform* reach = group ? group->Find("Reach") : nullptr;
        if (!reach) continue;
        bool someone = false;
        for (engine::Vec2 e : enemies) someone = someone || InReach(*reach, e);
        if (!someone) continue;
        engine::Vec3 p = button->transform().position();
        choice.button = {p.x, p.z};
        choice.held = button->Stay;
        float d = std::hypot(p.x - fighter.x, p.z - fighter.y);
        if (d < bestDistance) bestDistance = d, best = choice;
    }
    return best;
}

}  // namespace game
