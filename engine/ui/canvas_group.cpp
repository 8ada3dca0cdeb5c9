/*
 * Combines the groups along a chain of objects into one opacity and two input switches.
 * ApplyGroups folds one object's groups into its parent's state, so a caller walking down the tree
 * can pass the result along; GroupStateOf reaches the same result for a single object by
 * collecting its ancestors first.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/scene/game_object.h"

namespace engine {

// Tested first because std::clamp would hand a NaN straight back.
void CanvasGroup::SetAlpha(float alpha) { alpha_ = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f; }

GroupState ApplyGroups(const GameObject& object, const GroupState& inherited) {
    GroupState s = inherited;
    // Walked every frame for every element: no allocation, one cast per component.
    for (const auto& c : object.components()) {
        const Component& component = *c;
        if (typeid(component) != typeid(CanvasGroup)) continue;  // final class: an exact test will do
        const auto* g = static_cast<const CanvasGroup*>(c.get());
        if (!g->enabled()) continue;
        // Reset before this group's own values go in, so they still count: inherited 0.5 and own
        // 0.8 give 0.4, or 0.8 when parents are ignored.
        if (g->ignoreParentGroups()) s = GroupState{};
        s.alpha *= g->alpha();
        s.interactable = s.interactable && g->interactable();
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts();
    }
    return s;
}

GroupState GroupStateOf(const GameObject& object) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &object.transform(); t; t = t->parent()) chain.push_back(&t->gameObject());
    GroupState s;
    // Root first, so a reset discards only what lies above it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = ApplyGroups(**it, s);
    return s;
}

REGISTER_COMPONENT(CanvasGroup)
    .Property("alpha", &CanvasGroup::alpha, &CanvasGroup::SetAlpha)
    .Property("interactable", &CanvasGroup::interactable, &CanvasGroup::SetInteractable)
    .Property("blocksRaycasts", &CanvasGroup::blocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
    .Property("ignoreParentGroups", &CanvasGroup::ignoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);

}  // namespace engine
