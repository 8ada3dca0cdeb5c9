// The drawn-shape skills and the pre-battle bonuses of a character view. A skill hides the
// ragdoll's skin (and a held weapon) and lets the animated model play the move in its place; the
// model's "ATK" shows the skill's hit volume and effect, its "Complete" brings the skin back.
#include <cmath>

#include "engine/core/enum_text.h"
#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/layers.h"
#include "game/core/send.h"
#include "game/data/particle_mgr.h"
#include "game/enemy/collider_proxy.h"
#include "game/player/player_anim_proxy.h"
#include "game/player/player_item_view.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/player/skill_proxy.h"

namespace game {
namespace {

// Puts the node and its whole subtree on one layer. Earlier layers are not remembered, so a child
// that had a layer of its own does not get it back when the skin is shown again.
void SetLayerRecursively(engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.transform().children()) SetLayerRecursively(child->gameObject(), layer);
}

// The blow of a skill in the run's trace: its effect and where it shows, and the volume shown.
void TraceStrike(ParticleType effect, const engine::Vec3& at, int slot) {
    engine::Trace::Write("skill", {{"effect", std::string(engine::EnumName(effect))}, {"at", {at.x, at.y, at.z}}, {"slot", slot}});
}

// Half-way values go to the even neighbour: 12.5 gives 12.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

void PlayerItemView::UseSkill(DrawType drawType) {
    switch (drawType) {
        case DrawType::Circle: SkillCirecle(); break;
        case DrawType::Triangle: SkillTriangle(); break;
        case DrawType::TriangleDown: SkillTriangleDown(); break;
        case DrawType::None: break;
    }
}

// The hiding happens at once, but the volume and the effect wait in the callback for the model's
// strike. The body's position is therefore read at the moment of the blow, not when the shape was
// drawn.
void PlayerItemView::SkillCirecle() {
    SetSkill();
    PlaySkill(SKILL_CIRCLE_TRIGGER, [this] {
        if (SkillProxy* s = skillProxy.get()) s->ShowSkill(0);
        if (engine::Transform* body = BodyTR.get()) {
            ParticleMgr::Instance().CreateParticle(ParticleType::Fx_skill_3, body->position());
            TraceStrike(ParticleType::Fx_skill_3, body->position(), 0);
        }
    });
}

// Runs like the circle skill and shows the same volume, slot 0; only the animation trigger and the
// particle effect differ.
void PlayerItemView::SkillTriangle() {
    SetSkill();
    PlaySkill(SKILL_TRIANGLE_TRIGGER, [this] {
        if (SkillProxy* s = skillProxy.get()) s->ShowSkill(0);
        if (engine::Transform* body = BodyTR.get()) {
            ParticleMgr::Instance().CreateParticle(ParticleType::Fx_skill_1, body->position());
            TraceStrike(ParticleType::Fx_skill_1, body->position(), 0);
        }
    });
}

void PlayerItemView::SkillTriangleDown() {
    SetSkill();
    PlaySkill(SKILL_TRIANGLE_DOWN_TRIGGER, [this] {
        PlayerAnimProxy* model = animProxy.get();
        // The slam is placed from the animated model's root rather than the ragdoll's body,
        // because the model is what the player sees striking. Without a root the effect and its
        // trace are left out, yet volume 2 is still shown.
        engine::Transform* root = model ? model->rootRT.get() : nullptr;
        if (root) {
            // With the root at the origin facing +z, the effect lands at (0, 0, 1.7).
            engine::Vec3 spot = root->position() + root->forward() * kSlamAhead;
            if (engine::GameObject* fx = ParticleMgr::Instance().CreateParticle(ParticleType::Fx_skill_2, spot)) {
                fx->transform().SetRotation(root->rotation());
            }
            TraceStrike(ParticleType::Fx_skill_2, spot, 2);
        }
        if (SkillProxy* s = skillProxy.get()) s->ShowSkill(2);
    });
}

void PlayerItemView::PlaySkill(const char* trigger, std::function<void()> atkAction) {
    PlayerAnimProxy* model = animProxy.get();
    if (!model) return;  // named at binding
    engine::SkinnedMeshRenderer* skin = SR.get();
    // The model gets the material the skin wears right now, so one swapped in by SetMat carries
    // over into the skill; matChar is used only when there is no skin renderer. ClearSkill is
    // handed over as the closing callback and undoes SetSkill.
    model->SetData(BoxSize, skin ? skin->sharedMaterial() : matChar, trigger, std::move(atkAction),
                   [this] { ClearSkill(); });
}

void PlayerItemView::SetSkill() {
    // While the state is DrawMove, TryPunch returns at once, so neither fists nor a held gun
    // attack during the skill.
    State = RoleState::DrawMove;
    SetSkinLayer(engine::Layers::NameToLayer(HIDE_LAYER), engine::Layers::NameToLayer(HIDE_LAYER));
}

// The counterpart of SetSkill: the skin goes back to "Default" and the weapon to "PlayerWeapon",
// the hit volumes are hidden, and the state leaves DrawMove so that attacks are no longer held
// back by it.
void PlayerItemView::ClearSkill() {
    SetSkinLayer(engine::Layers::NameToLayer(DEFAULT_LAYER), engine::Layers::NameToLayer(WEAPON_LAYER));
    if (PlayerAnimProxy* model = animProxy.get()) model->ClearData();
    if (SkillProxy* s = skillProxy.get()) {
        s->HideBoxEffect();
        s->HideSkill();
    }
    if (APRController* c = controller.get()) c->Move(0, engine::Vec3(0), defaultSpeed);
    State = RoleState::Move;
    CoMove = {};
}

void PlayerItemView::SetSkinLayer(int skinLayer, int weaponLayer) {
    if (SkillProxy* s = skillProxy.get(); s && skinLayer >= 0) {
        for (const auto& ref : s->skinList) {
            if (engine::GameObject* part = ref.get()) SetLayerRecursively(*part, skinLayer);
        }
    }
    // The weapon is reached through its collider proxy, so an empty hand simply skips this half.
    if (ColliderProxy* weapon = colliderProxy.get(); weapon && weaponLayer >= 0) {
        SetLayerRecursively(weapon->gameObject(), weaponLayer);
    }
}

// Keeps no record of whom it has hit: each call that passes the checks pushes and damages again,
// so the caller decides how often a body inside the volume suffers.
void PlayerItemView::OnTriggerStaty(engine::GameObject* obj) {
    engine::Rigidbody* rb = obj ? obj->GetComponent<engine::Rigidbody>() : nullptr;
    if (!rb) return;
    if (rb->gameObject().layer() == engine::Layers::NameToLayer(PLAYER_LAYER)) return;
    // The held weapon is on "Hide" while a skill plays: it is the character's own as well.
    if (IsOwnPart(rb->transform())) return;
    PlayerAnimProxy* model = animProxy.get();
    // Without a model the start point is the struck body itself, which makes the direction zero:
    // no push, but the damage is still sent.
    engine::Vec3 from = model ? model->transform().position() : rb->transform().position();
    engine::Vec3 dir = rb->transform().position() - from;
    float length = glm::length(dir);
    // A body right at the start point has no direction; the length check avoids dividing by zero.
    // At the default force the push is 15 x 1.25 = 18.75.
    dir = length > 1e-6f ? dir / length : engine::Vec3(0);
    rb->AddForce(dir * defaultForce * kSkillPush, engine::ForceMode::Impulse);
    // The damage goes out as a message, unlike a fist's, which goes through the enemy manager.
    // With the glove bonus, Damage 20 gives 25.
    Send::SendMsg(SendType::PlayerATK, {obj, RoundHalfEven(static_cast<float>(Damage) * kSkillDamage)});
}

bool PlayerItemView::IsOwnPart(const engine::Transform& node) const {
    engine::GameObject* own = ItemGO.get();
    if (!own) return false;
    // Climbs from the node itself up to the scene root, so the character object and anything
    // parented below it, at any depth, count as its own.
    for (const engine::Transform* t = &node; t; t = t->parent()) {
        if (t == &own->transform()) return true;
    }
    return false;
}

void PlayerItemView::SetBonusEffect(BonusType bonusType) {
    // Stored before the effects because BeAtk reads it: under Invulnerability it ignores hits.
    // Passing None later ends that protection but does not undo the material, damage or glove size
    // set here.
    curBonusType = bonusType;
    switch (bonusType) {
        case BonusType::Invulnerability:
            if (SkillProxy* s = skillProxy.get()) {
                if (engine::GameObject* effect = s->EffectStrong.get()) effect->SetActive(true);
            }
            SetMat();
            break;
        case BonusType::RandomWeapon:
            if (!weaponTypesList.empty()) {
                // The upper bound has to be exclusive: with three types the valid indexes are 0 to
                // 2. The check for an empty list above keeps the lookup from running with nothing
                // to pick.
                int index = engine::Random::Range(0, static_cast<int>(weaponTypesList.size()));
                SetWeapon(weaponTypesList[static_cast<size_t>(index)]);
            }
            break;
        case BonusType::IncreasingGloves:
            isBonusBox = true;
            // A fixed value, not a doubling of the current one, so applying the bonus twice still
            // leaves 20.
            Damage = 20;
            SetBoxSize(2);
            break;
        case BonusType::None: break;
    }
}

void PlayerItemView::SetMat() {
    if (engine::SkinnedMeshRenderer* skin = SR.get()) skin->SetSharedMaterial(matStrong);
}

}  // namespace game
