// The battle camera: placed for the arena, then, once a battle has run 0.85 s, following the
// fighter across the floor with a dead zone and short linear glides. Never rotates it.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "game/core/broadcast.h"
#include "game/core/singleton.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace game {

class CameraMgr : public Singleton<CameraMgr> {
public:
    static constexpr float DEAD_ZONE = 2.5f;
    inline static const engine::Vec3 PosDefault{0, 22.37f, -24.48f};
    inline static const engine::Vec3 Pos16{0, 46.84f, -53.83f};
    inline static const engine::Vec3 Pos17{0, 35.73f, -43.3f};

    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void Update();
    void FixedUpdate();
    engine::Vec3 GetSyncPos(const engine::Vec3& playerBody);
    void OnRestartGame(const Args& args);

    engine::Ref<engine::Camera> camera;
    engine::Vec3 defalutPos = PosDefault;
    engine::TweenHandle moveTW;
    engine::Vec3 lastPos{0};
    float time = 0.2f;
    float curTime = 0;
    float MoveStartTime = 0.85f;
    bool isMove = false;
    engine::Vec3 glideTarget{0};  // where the running glide ends
    engine::Liveness liveness;  // held by the follow tween's callback, which captures this

private:
    engine::Transform* CameraTR() const;
    void PlaceForArena();
};

}  // namespace game
