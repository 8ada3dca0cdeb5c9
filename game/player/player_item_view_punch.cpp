// Punching: a punch every attack interval while an opponent is in reach, and what a landed punch
// does to the enemy it touched (damage through the enemy manager, a push that grows with the
// puncher's speed, the hit effect).
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"
#include "game/data/particle_mgr.h"
#include "game/data/sound_cue_mgr.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/ui/tool_mgr.h"

namespace game {

void PlayerItemView::TryPunch() {
    if (State == RoleState::DrawMove) return;
    if (IsRangeATK()) RangeATK();
    else ATK();
}

void PlayerItemView::ATK() {
    if (State != RoleState::ATK) return;
    atkTime += engine::Time::deltaTime();
    if (atkTime < totalAtkTime) return;
    atkTime = 0;
    APRController* c = controller.get();
    if (!c) return;
    c->Punch(ToolMgr::RangeTrueOrFalse() ? PunchType::Left : PunchType::Right);
}

void PlayerItemView::OnColliderStayEvent(const engine::Collision& obj) {
    if (!isPunch) return;
    engine::Rigidbody* rb = obj.rigidbody;
    if (!rb || rb == lastForce.get()) return;
    lastForce = rb;
    engine::GameObject& struck = rb->gameObject();
    if (struck.layer() == engine::Layers::NameToLayer(PLAYER_LAYER)) return;
    engine::Vec3 point = obj.contacts.empty() ? rb->transform().position() : obj.contacts.front().point;
    EnemyItemView* enemy = EnemyMgr::Instance().GetEnemyItemView(&struck, Damage);
    if (!enemy) return;
    float factor = enemy->weaponType == EnemyWeaponType::DoubleAxe ? kBossPush : 1.0f;
    engine::Transform* body = BodyTR.get();
    engine::Rigidbody* own = bodyRB.get();
    if (body && own) {
        engine::Vec3 dir = engine::math::Normalized(rb->transform().position() - body->position());
        float speed = engine::math::Magnitude(own->velocity());
        rb->AddForce(dir * factor * defaultForce * speed / kPunchSpeedDiv, engine::ForceMode::Impulse);
    }
    ParticleMgr::Instance().CreateParticle(ParticleType::Fx_hit, point);
    // A fist deals its damage directly, not over the bus, so it sounds its own blow.
    SoundCueMgr::Instance().Punch();
}

}  // namespace game
