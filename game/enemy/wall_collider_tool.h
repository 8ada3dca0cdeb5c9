// An arena-authoring aid on a group of walls: hides and shows their meshes, and gives every
// mesh a kinematic body. The running game never calls it. Main thread only.
#pragma once

#include "engine/scene/component.h"

namespace game {

class WallColliderTool : public engine::Component {
    FF_COMPONENT(WallColliderTool)
public:
    // Every mesh renderer in the active part of the subtree off, or back on.
    void Hide();
    void Show();
    // Every object of the subtree with a mesh renderer, inactive ones included, gets a rigid
    // body (added when missing), made kinematic.
    void AddRB();

private:
    void SetMeshesEnabled(bool enabled);
};

}  // namespace game
