// The controller of one fighting character (the player's fighter; the enemy views derive from
// it): binds to a character object built around the active ragdoll, keeps its state, health,
// health bar and target, runs its per-frame and per-step logic and flings its right glove along
// the player's strokes. Plain class owned by its manager; the scene object it wraps comes from
// the object pool and is destroyed by ClearData. Main thread only; game time throughout.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "game/enemy/enemy_weapon_type.h"
#include "game/core/node_ref.h"
#include "game/player/draw_type.h"
#include "game/player/role_state.h"
#include "game/player/stroke_sampler.h"
#include "game/data/bullet_type.h"
#include "game/ui/bonus_type.h"

namespace engine {
struct Collision;
class Rigidbody;
class SkinnedMeshRenderer;
class UiImage;
}  // namespace engine

namespace game {

class APRController;
class ColliderProxy;
class PlayerAnimProxy;
class SkillProxy;
class WeaponProxy;

class PlayerItemView {
public:
    static constexpr float HIDE_HEIGH = -1.0f;  // a body at or below this height has fallen off
    static constexpr const char* PLAYER_LAYER = "Player_1";
    static constexpr const char* ENEMY_LAYER = "Enemy";
    static constexpr const char* WEAPON_PICK = "Root/Bip001/APR_Root/Bip001 Pelvis/APR_Body/WeaponPick";
    static constexpr float kFlingSpeed = 100;      // right-glove speed of a fling, units/s
    static constexpr float kFlingHold = 0.1f;      // game seconds before PlayerMoveComplete
    static constexpr float kFlingRest = 0.15f;     // then until the arm comes back
    static constexpr float kContinusPush = 0.15f;  // game seconds of per-frame pushes
    static constexpr float kContinusRest = 0.25f;  // then until the arm comes back
    // Real seconds one fling drives the glove: one pointer sample's interval.
    static constexpr float kFlingDrive = StrokeSampler::kInterval;
    static constexpr float kDriveSlack = 1e-4f;  // rounding of the drive's sums, game seconds
    static constexpr float kBloodAbove = 3;        // health bar height over the body, units
    static constexpr float kBloodScale = 0.01f;    // the world-space bar's shown scale
    static constexpr float kBloodGrow = 0.2f;      // seconds of the bar's scale tweens
    static constexpr float kFillTime = 0.15f;      // seconds of the fill tween
    static constexpr float kBossPush = 0.1f;       // the boss takes this share of a punch's push
    static constexpr float kPunchSpeedDiv = 0.7f;  // a punch's push grows with body speed / this
    static constexpr float kRangeIntervals = 2.5f; // a held gun fires every this many attack intervals
    static constexpr const char* HIDE_LAYER = "Hide";
    static constexpr const char* DEFAULT_LAYER = "Default";
    static constexpr const char* WEAPON_LAYER = "PlayerWeapon";
    static constexpr const char* SKILL_TRIANGLE_TRIGGER = "Skill1";
    static constexpr const char* SKILL_TRIANGLE_DOWN_TRIGGER = "Skill2";
    static constexpr const char* SKILL_CIRCLE_TRIGGER = "Skill3";
    static constexpr float kSlamAhead = 1.7f;    // the slam's effect lands this far ahead of the model
    static constexpr float kSkillPush = 1.25f;   // a skill hit pushes with defaultForce times this
    static constexpr float kSkillDamage = 1.25f; // and deals Damage times this

    PlayerItemView() = default;
    virtual ~PlayerItemView() = default;
    PlayerItemView(const PlayerItemView&) = delete;
    PlayerItemView& operator=(const PlayerItemView&) = delete;

    // ---- life cycle (virtual in this order; enemies override some) ----
    virtual void Init(engine::GameObject* _itemGO);
    virtual void SetData(engine::Transform* _spawnTR);
    virtual void ClearData();
    virtual void SetBlood(int _blood);
    virtual void Update();
    virtual void FixedUpdate();
    virtual void Move() {}  // the player's fighter has no walking of its own
    virtual void AddListen();
    virtual void SetTarget(engine::Transform* _targetTR);
    virtual void TryPunch();
    virtual void OnColliderStayEvent(const engine::Collision& obj);
    virtual void Death();
    virtual void DisActive();
    virtual void SetBloodHeigh();
    virtual void CreateBullet();
    virtual void PutWeaponNotDown();
    virtual void PutWeaponDown();

    // ---- the glove fling; pos is a 2D direction: world x = pos.x, world z = pos.y ----
    void MoveToTarget(engine::Vec2 pos);
    void MoveContinus(engine::Vec2 pos);
    void BoxForce(engine::Vec2 pos);
    void PutDown();
    // Drives the right glove at fling speed on the physics steps a fling asked for (called
    // first thing every physics step, in any state, as the design's flings are unguarded).
    void DriveGlove();

    // ---- health ----
    void BeAtk(int atk);
    // A hit with a push from a world point (the zero vector pushes along the body's up axis).
    void BeTrapAtk(const engine::Vec3& pos, int atk, float force);
    void RefreshBlood(bool isShowAnim);
    void UpdateBloodTime();

    // Whether a collider on the named layer is within radius of one unit above the body.
    bool Ray(const std::string& layerName) const;
    void SetProjection();
    bool IsRangeATK() const;
    // The heading that puts the held weapon's first muzzle on the line from the body to the
    // target point (the plain direction to it without a muzzle), for an arm held out to aim.
    engine::Vec3 AimDirection(const engine::Vec3& targetPos) const;
    BulletType GetBulletType() const;
    int Blood() const { return m_blood; }

    // ---- the attack side ----
    void ATK();
    void RangeATK();
    void OnPunchStartEvent() { isPunch = true; }
    void OnPunchCompleteEvent() { isPunch = false; }

    // ---- skills and bonuses ----
    // A body entered a shown skill volume: pushed away from the model and hit for Damage x 1.25.
    void OnTriggerStaty(engine::GameObject* obj);
    // The pre-battle bonus takes effect until the character is cleared.
    void SetBonusEffect(BonusType bonusType);
    void UseSkill(DrawType drawType);
    void SkillCirecle();
    void SkillTriangle();
    void SkillTriangleDown();
    // The skin (and a held weapon) hidden while the animated model plays; shown again after.
    void SetSkill();
    void ClearSkill();
    void SetMat();

    // ---- weapons and gloves ----
    // A loose weapon entered the pick-up sensor: taken into the hand, or, while one is held,
    // the held one breaks off instead (the touched one stays where it is).
    void OnTriggerWeaponEnter(engine::GameObject* obj);
    // Takes a weapon of the type into the right hand: a fresh copy of the holder template.
    void SetWeapon(EnemyWeaponType type);
    // The held weapon broke off: the hand is empty again.
    void OnBreakAction();
    // Both gloves to a uniform scale of mul (BoxSize = mul); the right glove only.
    void SetBoxSize(float mul);
    void SetBoxSizeRight(float mul);

    // ---- fields, in the design's order ----
    RoleState State = RoleState::None;
    engine::Ref<engine::GameObject> ItemGO;
    NodeRef Trans;
    NodeRef BodyTR;    // the ragdoll's root part: the character's position for every test
    NodeRef RootTR;    // child "Root"
    NodeRef TargetTR;  // body of the current target
    engine::Ref<engine::Rigidbody> bodyRB;
    float waitTime = 0.35f;
    float waitDown = 0.5f;
    BonusType curBonusType = BonusType::None;
    bool isBonusBox = false;
    float BoxSize = 1;
    std::vector<EnemyWeaponType> weaponTypesList;
    int m_blood = 0;
    int Damage = 10;
    EnemyWeaponType weaponType = EnemyWeaponType::None;
    int originBlood = 0;  // the health bar's 100 %
    std::string Atk_Mask;
    float atkTime = 0;
    bool isPunch = false;
    bool isShowBlood = false;  // the bar is fully shown and counting down
    float totalAtkTime = 0.5f;
    float defaultForce = 15;
    float defaultSpeed = 10;
    engine::Ref<engine::Rigidbody> lastForce;
    float resetForceTime = 0.25f;
    float curResetForceTime = 0;
    engine::RoutineHandle CoMove;
    engine::Ref<SkillProxy> skillProxy;
    float radius = 1;
    engine::Ref<engine::UiImage> imgFill;
    engine::Ref<engine::GameObject> bloodGO;
    engine::TweenHandle scaleTW;
    float ShowBloodTime = 1.5f;
    float curShowBloodTime = 0;
    int MoveDir = 1;
    engine::Ref<engine::GameObject> weaponGO;
    engine::Ref<ColliderProxy> colliderProxy;
    engine::Ref<APRController> controller;
    engine::Ref<WeaponProxy> weaponProxy;
    engine::RoutineHandle CoDown;
    std::vector<engine::Ref<engine::GameObject>> boxsList;  // gloves: left, right
    engine::Ref<PlayerAnimProxy> animProxy;
    NodeRef animTR;
    engine::Ref<engine::SkinnedMeshRenderer> SR;
    std::shared_ptr<const engine::Material> matChar;
    std::shared_ptr<const engine::Material> matStrong;
    float GetWeaponSize = 1;
    // Routines on the routine host and tween callbacks that capture this view hold its token;
    // ClearData renews it, so work begun for the last binding never touches the view again.
    engine::Liveness liveness;

    // The glove drive: game seconds still asked for, the direction, whether a step is due, and
    // the frame of the last request.
    float gloveDrive = 0;
    engine::Vec2 gloveDir{0};
    bool gloveDue = false;
    long gloveFrame = -1;

protected:
    // Asks for the glove to be driven along pos for `seconds` of game time (and at least on the
    // next physics step).
    void RequestGloveDrive(engine::Vec2 pos, float seconds);
    void BoxForce(engine::Vec2 pos, float driveSeconds);
    void SetGloveVelocity(engine::Vec2 pos);
    void StopGloveDrive();
    engine::Routine CoMoveToTarget(engine::Vec2 pos);
    engine::Routine CoMoveContinus(engine::Vec2 pos);
    // Turns to the target, fires waitTime later and lowers the arm waitDown after that.
    engine::Routine CoDelayDown();
    void StopCoMove();
    void ShowBlood();
    void BindGloves();
    void BindAnimProxy();
    void PlaySkill(const char* trigger, std::function<void()> atkAction);
    // Layers of the skin parts (recursively) and of a held weapon's nodes; -1 leaves one alone.
    void SetSkinLayer(int skinLayer, int weaponLayer);
    bool IsOwnPart(const engine::Transform& node) const;
};

}  // namespace game
