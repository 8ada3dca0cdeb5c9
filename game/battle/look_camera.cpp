/*
 * Copies the main camera's world rotation on each update, writing only when it differs; without a
 * main camera nothing changes.
 */
#include "game/battle/look_camera.h"

#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"

namespace game {

REGISTER_COMPONENT(LookCamera);

void LookCamera::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Quat r = cam->transform().rotation();
    if (transform().rotation() != r) transform().SetRotation(r);
}

}  // namespace game
