// Binding, placing, tearing down and the per-frame and per-step logic of a character view.
#include "game/player/player_item_view.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_image.h"
#include "game/core/co_delegator.h"
#include "game/data/local_asset_mgr.h"
#include "game/enemy/hit_relays.h"
#include "game/data/object_pool.h"
#include "game/enemy/weapon_proxy.h"
#include "game/player/player_anim_proxy.h"
#include "game/player/ragdoll/apr_controller.h"
#include "game/player/ragdoll/hand_contact.h"
#include "game/player/skill_proxy.h"

namespace game {
namespace {

// A part the template must supply; a missing one is named once at binding and its uses skipped.
template <class T>
T* Required(T* found, const engine::GameObject& owner, const char* what) {
    // The pointer is returned unchanged, null included, so a lookup can be wrapped in place and
    // the caller still has to test the result.
    if (!found) engine::Log::Error("PlayerItemView: " + owner.name() + " has no " + what);
    return found;
}

engine::Transform* Child(const engine::GameObject& owner, const char* path) {
    return Required(owner.transform().Find(path), owner, path);
}

// Logs a single error per failure: the path when the node is missing, or the component's
// description when the node exists without it.
template <class T>
T* ChildComponent(const engine::GameObject& owner, const char* path, const char* what) {
    engine::Transform* node = Child(owner, path);
    return node ? Required(node->gameObject().GetComponent<T>(), owner, what) : nullptr;
}

}  // namespace

// Binds the view to a character object. The controller is looked up before AddListen, which needs
// it for the hands and gloves, and ItemGO is set before everything that reads it. A null object
// leaves the earlier bindings as they were.
void PlayerItemView::Init(engine::GameObject* _itemGO) {
    if (!_itemGO) {
        engine::Log::Error("PlayerItemView: Init without a character object");
        return;
    }
    ItemGO = _itemGO;
    Trans = &_itemGO->transform();
    controller = Required(_itemGO->GetComponent<APRController>(), *_itemGO, "APRController");
    RootTR = Child(*_itemGO, "Root");
    bloodGO = nullptr;
    if (engine::Transform* blood = Child(*_itemGO, "Root/Blood")) bloodGO = &blood->gameObject();
    imgFill = ChildComponent<engine::UiImage>(*_itemGO, "Root/Blood/imgFill", "UiImage on Root/Blood/imgFill");
    if (APRController* c = controller.get()) {
        // The root part from the controller's list is preferred, with its Root field as the
        // fallback. If both are empty, BodyTR stays null, and the fall check and the enemy check
        // are skipped.
        engine::GameObject* root = c->Parts()[APRController::kRoot].get();
        if (!root) root = c->Root.get();
        BodyTR = root ? &root->transform() : nullptr;
        bodyRB = root ? Required(root->GetComponent<engine::Rigidbody>(), *_itemGO, "Rigidbody on its root part")
                      : nullptr;
        c->punchStartCallBack.Add(this, [this] { OnPunchStartEvent(); });
        c->punchCompleteCallBack.Add(this, [this] { OnPunchCompleteEvent(); });
    }
    AddListen();
    if (APRController* c = controller.get()) c->moveSpeed = 2;
    Atk_Mask = ENEMY_LAYER;
    SetProjection();
}

// Dereferences ItemGO without a test, so it may only run after Init has set it.
void PlayerItemView::AddListen() {
    engine::GameObject& go = *ItemGO;
    animTR = Child(go, "Root/Bip001/APR_Root/AnimRoot");
    weaponProxy = Required(go.GetComponent<WeaponProxy>(), go, "WeaponProxy");
    skillProxy = Required(go.GetComponent<SkillProxy>(), go, "SkillProxy");
    SR = ChildComponent<engine::SkinnedMeshRenderer>(go, "Root/body01", "SkinnedMeshRenderer on Root/body01");
    matChar = LocalAssetMgr::Instance().Load_Material("char");
    matStrong = LocalAssetMgr::Instance().Load_Material("charStrong");
    // Has to follow the lookups of animTR and skillProxy, since it hands the first to the shared
    // model and gives the second the model's hit volumes.
    BindAnimProxy();
    weaponGO = weaponProxy ? Required(weaponProxy->weaponGO.get(), go, "weapon holder template (WeaponProxy.weaponGO)")
                           : nullptr;
    // Filled only when empty, so binding another fighter neither doubles the list nor replaces one
    // set beforehand.
    if (weaponTypesList.empty()) {
        weaponTypesList = {EnemyWeaponType::BaseBall, EnemyWeaponType::Plunger, EnemyWeaponType::Gun,
                           EnemyWeaponType::CrossBow, EnemyWeaponType::Shield, EnemyWeaponType::Cannon};
    }
    if (APRController* c = controller.get()) {
        auto relay = [this](const engine::Collision& contact) { OnColliderStayEvent(contact); };
        if (HandContact* right = c->GrabRight.get()) right->ColliderStay.Add(this, relay);
        if (HandContact* left = c->GrabLeft.get()) left->ColliderStay.Add(this, relay);
    }
    BindGloves();
    if (auto* pick = ChildComponent<TriggerWeapon>(go, WEAPON_PICK, "TriggerWeapon on the weapon pick-up sensor")) {
        pick->TriggerEnter.Add(this, [this](engine::GameObject* obj) { OnTriggerWeaponEnter(obj); });
    }
    if (SkillProxy* s = skillProxy.get()) {
        if (engine::GameObject* effect = s->EffectStrong.get()) effect->SetActive(false);
    }
    if (PlayerAnimProxy* model = animProxy.get()) model->ClearData();
}

// Fetches the model only while animProxy is empty. The rest runs at every binding, because the
// anchor and the skill proxy belong to the new fighter even though the model is the old one.
void PlayerItemView::BindAnimProxy() {
    // One animated model serves every level's fighter; it lives under the pool root.
    if (!animProxy) {
        if (engine::GameObject* model = ObjectPool::Instance().Get("Role", std::string("PlayerAnim"))) {
            animProxy = Required(model->GetComponent<PlayerAnimProxy>(), *model, "PlayerAnimProxy");
        }
    }
    PlayerAnimProxy* model = animProxy.get();
    if (!model) return;
    model->animTR = animTR.get();
    if (SkillProxy* s = skillProxy.get()) s->skillList = model->skillList;
    // Removing first keeps a single subscription when the view is bound again without a ClearData
    // in between; otherwise one hit would be handled twice.
    model->OnTriggerStaty.Remove(this);
    model->OnTriggerStaty.Add(this, [this](engine::GameObject* obj) { OnTriggerStaty(obj); });
}

// Appends the left glove, then the right. A missing hand or glove still adds a null entry, so in a
// list that started empty index 0 is always left and 1 right. ClearData empties the list before
// the next binding.
void PlayerItemView::BindGloves() {
    APRController* c = controller.get();
    if (!c) return;
    // The glove hangs under the hand's own node; the path is written from the arm that holds it.
    auto glove = [&](engine::Rigidbody* hand, const char* path) -> engine::GameObject* {
        if (!hand) return nullptr;
        engine::Transform* node = hand->transform().Find(path);
        // If the controller's hand body is the hand node itself, the path is not found below it,
        // so the search is repeated from its parent, where "Bip001 L Hand/boxing" resolves.
        if (!node && hand->transform().parent()) node = hand->transform().parent()->Find(path);
        return node ? &node->gameObject() : Required<engine::GameObject>(nullptr, *ItemGO, path);
    };
    boxsList.push_back(glove(c->LeftHand.get(), "Bip001 L Hand/boxing"));
    boxsList.push_back(glove(c->RightHand.get(), "Bip001 R Hand/boxing"));
}

// Resets the fighter and places it before activating it, so it does not appear at its old
// position. Idle holds Update back until SetTarget, but FixedUpdate still runs its enemy check and
// can switch to ATK. A null spawn point keeps the current pose.
void PlayerItemView::SetData(engine::Transform* _spawnTR) {
    isShowBlood = false;
    State = RoleState::Idle;
    isBonusBox = false;
    if (engine::Transform* t = Trans.get(); t && _spawnTR) {
        t->SetPositionAndRotation(_spawnTR->position(), _spawnTR->rotation());
    }
    SetBoxSize(1);
    if (engine::SkinnedMeshRenderer* skin = SR.get()) skin->SetSharedMaterial(matChar);
    if (engine::GameObject* go = ItemGO.get()) go->SetActive(true);
    if (engine::GameObject* bar = bloodGO.get()) bar->SetActive(false);
}

// Releases the shared model before destroying the character, because the model outlives it and
// would otherwise go on calling this view. The character itself is destroyed, not reused, so the
// next fighter needs a new Init.
void PlayerItemView::ClearData() {
    if (SkillProxy* s = skillProxy.get()) s->gameObject().SetActive(false);
    if (PlayerAnimProxy* model = animProxy.get()) {
        model->OnTriggerStaty.Remove(this);
        // A skill cut short by a restart must not finish on the next level's fighter.
        model->ClearData();
    }
    weaponType = EnemyWeaponType::None;
    curBonusType = BonusType::None;
    Damage = 10;
    if (engine::GameObject* bar = bloodGO.get()) bar->SetActive(false);
    lastForce.reset();
    curResetForceTime = 0;
    TargetTR.reset();
    StopCoMove();
    StopGloveDrive();
    liveness.Renew();
    boxsList.clear();
    // None makes Update return at once and keeps FixedUpdate from moving or attacking once the
    // character is gone.
    State = RoleState::None;
    if (APRController* c = controller.get()) c->Lock();
    if (engine::GameObject* go = ItemGO.get()) {
        go->SetActive(false);
        go->scene().DestroyImmediate(go);
    }
}

// The state becomes Move even with a null target, but FixedUpdate walks only while TargetTR refers
// to something.
void PlayerItemView::SetTarget(engine::Transform* _targetTR) {
    TargetTR = _targetTR;
    State = RoleState::Move;
}

void PlayerItemView::Update() {
    if (State == RoleState::None || State == RoleState::Idle) return;
    // Tested before the Die return below, so a body that is already dead is also hidden once it
    // drops to HIDE_HEIGH.
    if (engine::Transform* body = BodyTR.get(); body && body->position().y <= HIDE_HEIGH) {
        Death();
        if (engine::GameObject* go = ItemGO.get()) go->SetActive(false);
        return;
    }
    // The blood bar is handled ahead of the Die return, so it keeps following the body and running
    // its timer after death.
    if (engine::GameObject* bar = bloodGO.get(); bar && bar->activeSelf()) SetBloodHeigh();
    UpdateBloodTime();
    if (State == RoleState::Die) return;
    // The last force is forgotten after resetForceTime seconds. The timer advances only while a
    // force is stored, and it returns to 0 on expiry so the next force gets a full interval.
    if (lastForce) {
        curResetForceTime += engine::Time::deltaTime();
        if (curResetForceTime >= resetForceTime) {
            curResetForceTime = 0;
            lastForce.reset();
        }
    }
    TryPunch();
}

void PlayerItemView::FixedUpdate() {
    // Runs ahead of the state test, so the glove drive is also stepped in the None and Die states.
    DriveGlove();
    if (State == RoleState::None || State == RoleState::Die) return;
    if (Ray(Atk_Mask)) {
        State = RoleState::ATK;
        // A zero direction is sent on every step with an enemy in reach, so the fighter stands
        // still to attack instead of walking on.
        if (APRController* c = controller.get()) c->Move(0, engine::Vec3(0), defaultSpeed);
        return;
    }
    // Once no enemy is in reach, ATK turns into Move and the fighter can walk in this same step.
    // This also applies when the attack began from Idle.
    if (State == RoleState::ATK) State = RoleState::Move;
    if (State == RoleState::Move && TargetTR) Move();
}

// An overlap test, not a ray cast: true when something on the layer touches a sphere of the given
// radius centred one unit above the root part.
bool PlayerItemView::Ray(const std::string& layerName) const {
    engine::Transform* body = BodyTR.get();
    if (!body) return false;
    int layer = engine::Layers::NameToLayer(layerName);
    // An unknown layer name gives a negative index, which must not reach the shift below. A valid
    // index becomes a one-bit mask: layer 9 gives 512.
    if (layer < 0) return false;
    engine::Vec3 centre = body->position() + engine::Vec3(0, 1, 0);
    return engine::Physics::CheckSphere(centre, radius, 1u << layer);
}

// Projection pulls a joint's bodies back together when they drift too far apart, in position and
// in rotation. Disabled joints are left as they are.
void PlayerItemView::SetProjection() {
    engine::GameObject* go = ItemGO.get();
    if (!go) return;
    for (engine::ConfigurableJoint* joint : go->GetComponentsInChildren<engine::ConfigurableJoint>()) {
        if (!joint->enabled()) continue;
        joint->settings().projectionMode = engine::JointProjection::PositionAndRotation;
        // The mode is changed in the settings only, so the joint is rebuilt to take it over.
        joint->Rebuild();
    }
}

}  // namespace game
