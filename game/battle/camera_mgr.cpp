/*
 * Places the camera at a fixed start position for the arena and later makes it follow the fighter.
 * Init takes the main camera and registers for restarts. Update only runs a timer that sets
 * isMove, and FixedUpdate then asks GetSyncPos for a target and starts a tween towards it. lastPos
 * holds the last accepted target, from which the dead zone is measured.
 */
#include "game/battle/camera_mgr.h"

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/fighter_probe.h"
#include "game/battle/level_mgr.h"
#include "game/core/send.h"

namespace game {

engine::Transform* CameraMgr::CameraTR() const {
    engine::Camera* cam = camera.get();
    return cam ? &cam->transform() : nullptr;
}

void CameraMgr::Init() {
    camera = engine::Camera::main();
    defalutPos = PosDefault;
    lastPos = PosDefault;
    PlaceForArena();
    InitMsg();
}

void CameraMgr::InitMsg() { Send::RegisterMsg(SendType::RestartGame, Listen(this, &CameraMgr::OnRestartGame)); }
void CameraMgr::ClearMsg() { Send::UnregisterMsg(SendType::RestartGame, Listen(this, &CameraMgr::OnRestartGame)); }

void CameraMgr::PlaceForArena() {
    engine::Vec3 start = LevelMgr::Instance().Level() == 16 ? Pos16 : Pos17;
    if (engine::Transform* t = CameraTR()) t->SetPosition(start);
    lastPos = start;
}

void CameraMgr::OnRestartGame(const Args&) {
    isMove = false;
    lastPos = engine::Vec3(0);
    // Killed before the position is set, or a running glide would go on pulling the camera away
    // from its start.
    moveTW.Kill(false);
    if (engine::Transform* t = CameraTR()) t->SetPosition(defalutPos);
    lastPos = defalutPos;
    PlaceForArena();
}

void CameraMgr::Update() {
    if (isMove) return;
    curTime += engine::Time::deltaTime();
    if (curTime >= MoveStartTime) {
        curTime = 0;
        isMove = true;
    }
}

void CameraMgr::FixedUpdate() {
    if (BattleMgr::Instance().state != BattleState::Game || !isMove) return;
    engine::Transform* body = FighterBody();
    engine::Transform* cam = CameraTR();
    if (!body || !cam) return;
    engine::Vec3 target = GetSyncPos(body->position());
    if (cam->position() == target) return;
    // A glide already on its way to this target goes on: a tween counts from the frame after the
    // one it was made in, so one restarted every step would never move at 30 frames a second.
    if (moveTW.IsActive() && glideTarget == target) return;
    glideTarget = target;
    moveTW.Kill(false);
    moveTW = engine::Tweens::Move(*cam, target, time).SetEase(engine::Ease::Linear);
    // The liveness token keeps a late completion from writing to a manager that is gone.
    moveTW.OnComplete(engine::WhileAlive(liveness.Token(), [this] { moveTW = engine::TweenHandle(); }));
}

// The height stays at defalutPos.y whatever the body does. With lastPos at (0, 22.37, -24.48), a
// body at x 2, z 0 is within 2.5 and changes nothing; at x 3 the target becomes (3, 22.37,
// -24.48).
engine::Vec3 CameraMgr::GetSyncPos(const engine::Vec3& playerBody) {
    engine::Vec3 candidate(playerBody.x + defalutPos.x, defalutPos.y, playerBody.z + defalutPos.z);
    if (engine::math::Distance(lastPos, candidate) <= DEAD_ZONE) return lastPos;
    lastPos = candidate;
    return lastPos;
}

}  // namespace game
