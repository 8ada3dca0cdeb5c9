// ui/canvas_group: group opacity and input switches for a whole user-interface subtree.
// Alpha multiplies into every graphic below; interactable and blocksRaycasts gate pointer
// events for the subtree. Main thread only.
#pragma once

#include "engine/scene/component.h"

namespace engine {

class CanvasGroup final : public Component {
    FF_COMPONENT(CanvasGroup)
public:
    // In [0, 1]; other values are clamped, non-finite ones become 0.
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha);
    // False: no element below takes pointer events (they still block those behind).
    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // False: pointer events pass through the subtree to what lies behind it.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
    // True: groups above this one do not apply to its subtree.
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// What the enabled groups on an object and above it (up to a group ignoring its parents)
// add up to.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Folds the object's own enabled groups into the state inherited from its parent.
GroupState ApplyGroups(const GameObject& object, const GroupState& inherited);
// The state at an object, walking up the whole hierarchy.
GroupState GroupStateOf(const GameObject& object);

}  // namespace engine
