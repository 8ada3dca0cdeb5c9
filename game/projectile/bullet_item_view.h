// The three bullet views, one per owner: BulletItemView (fired by an enemy), BulletPlayerItemView
// (by the fighter) and BulletTrapItemView (by a cannon trap). Each wraps one clone of a "Bullet"
// template that the bullet manager keeps for reuse: SetData places and launches it, the first
// hit on a grabbable body posts the owner's damage, and ClearData hides it for the next shot.
// Plain classes owned by the bullet manager's lists; main thread only; game time throughout.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "game/player/draw_type.h"
#include "game/data/bullet_type.h"

namespace engine {
class Rigidbody;
class TrailRenderer;
struct Collision;
}  // namespace engine

namespace game {

class ColliderCheck;
class EnemyItemView;
class PlayerItemView;

// What the three views share: the clone, its body and trail, the lifetime and the contact relay.
class BulletViewBase {
public:
    static constexpr float MOVE_TIME = 2.0f;  // lifetime of an enemy's or the fighter's bullet
    static constexpr const char* GRAB_TAG = "CanBeGrabbed";

    // Keeps the clone, its body and the trail of its child "Trail", and listens to the clone's
    // ColliderCheck (added when missing).
    BulletViewBase(engine::GameObject* _itemGO, BulletType _type, float _moveTime);
    virtual ~BulletViewBase();
    BulletViewBase(const BulletViewBase&) = delete;
    BulletViewBase& operator=(const BulletViewBase&) = delete;

    engine::GameObject* ItemGO() const { return itemGO_.get(); }
    engine::Transform* Trans() const;
    BulletType Type() const { return type_; }

    // The lifetime: hidden once it has flown moveTime.
    void Update();
    virtual void ClearData();
    virtual void OnColliderEnter(const engine::Collision& collision) = 0;

    ItemState State = ItemState::None;
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::TrailRenderer> trailRenderer;
    float curTime = 0;
    float moveTime;
    engine::Vec3 dir{0};
    bool isHit = false;

protected:
    // Placed at the muzzle and shown in flight along its own forward axis, at rest, its trail
    // cleared; the caller pushes it.
    void Launch(engine::Transform& muzzle);
    void Push(const engine::Vec3& force);

    // Tween callbacks that capture the view hold its token.
    engine::Liveness liveness;

private:
    engine::Ref<engine::GameObject> itemGO_;
    engine::Ref<ColliderCheck> check_;
    BulletType type_;
};

class BulletItemView : public BulletViewBase {
public:
    static constexpr float DISTANCE_UNIT = 17;   // the push is strength at this distance
    static constexpr float ARROW_STRENGTH = 2000;
    static constexpr float GUN_STRENGTH = 800;   // guns and cannons
    static constexpr float HOMING_TIME = 0.5f;   // a stationary crossbowman's arrow
    static constexpr int AIM_OFFSET_MIN = -2;    // the homing arrow's whole offset per axis,
    static constexpr int AIM_OFFSET_MAX = 1;     // from min to max inclusive

    BulletItemView(engine::GameObject* _itemGO, BulletType _type) : BulletViewBase(_itemGO, _type, MOVE_TIME) {}

    void SetData(engine::Transform& muzzle, const engine::Vec3& direction, EnemyItemView& enemy);
    void ClearData() override;
    void OnColliderEnter(const engine::Collision& collision) override;

    int damage = 0;  // the firing enemy's Damage when it fired
    engine::TweenHandle moveTW;

private:
    void HomeOn(const engine::Vec3& targetPos);
};

class BulletPlayerItemView : public BulletViewBase {
public:
    static constexpr float DISTANCE_UNIT = 20;
    static constexpr float ARROW_STRENGTH = 2000;
    static constexpr float GUN_STRENGTH = 600;

    BulletPlayerItemView(engine::GameObject* _itemGO, BulletType _type) : BulletViewBase(_itemGO, _type, MOVE_TIME) {}

    void SetData(engine::Transform& muzzle, const engine::Vec3& direction, PlayerItemView& player);
    void ClearData() override;
    void OnColliderEnter(const engine::Collision& collision) override;

    PlayerItemView* itemView = nullptr;  // the fighter's view lives for the whole run
};

class BulletTrapItemView : public BulletViewBase {
public:
    static constexpr float TRAP_MOVE_TIME = 0.65f;
    static constexpr float STRENGTH = 1200;
    static constexpr float TRAP_FORCE = 6.5f;  // force factor of the trap hit

    BulletTrapItemView(engine::GameObject* _itemGO, BulletType _type) : BulletViewBase(_itemGO, _type, TRAP_MOVE_TIME) {}

    void SetData(engine::Transform& muzzle, int damage);
    void OnColliderEnter(const engine::Collision& collision) override;

    int Damage = 0;
};

}  // namespace game
