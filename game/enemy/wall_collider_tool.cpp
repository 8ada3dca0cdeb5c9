/*
 * Each operation walks the subtree of this object afresh and keeps nothing between calls, so walls
 * added later are covered by the next call. Hide and Show share one sweep and differ only in the
 * flag.
 */
#include "game/enemy/wall_collider_tool.h"

#include "engine/assets/component_registry.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace game {

REGISTER_COMPONENT(WallColliderTool);

void WallColliderTool::Hide() { SetMeshesEnabled(false); }

void WallColliderTool::Show() { SetMeshesEnabled(true); }

void WallColliderTool::SetMeshesEnabled(bool enabled) {
    for (engine::MeshRenderer* mesh : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        mesh->SetEnabled(enabled);
    }
}

void WallColliderTool::AddRB() {
    for (engine::MeshRenderer* mesh : gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        engine::GameObject& go = mesh->gameObject();
        engine::Rigidbody* body = go.GetComponent<engine::Rigidbody>();
        // A body already there is reused, so running this twice adds no second one.
        if (!body) body = go.AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
    }
}

}  // namespace game
