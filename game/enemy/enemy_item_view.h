// One enemy in the arena: a fighting character (the fighter's class) that waits for the player's
// first stroke, walks at the fighter, strikes it once a second in reach, is knocked about and
// damaged by the player's hits, loses its weapon when it is torn off, and dies: limp, fading to
// grey, gone in smoke a second later. The boss, cannon and shield enemies derive from it.
// Plain class owned by the enemy manager's list; main thread only; game time throughout.
#pragma once

#include "engine/render/color.h"
#include "engine/routine/routine.h"
#include "engine/tween/tween.h"
#include "game/player/player_item_view.h"

namespace engine {
class SkinnedMeshRenderer;
}

namespace game {

class EnemyItemView : public PlayerItemView {
public:
    static constexpr const char* COLOR_ALIVE = "FF5900FF";
    static constexpr const char* COLOR_DEATH = "BCBCBCFF";
    static constexpr float kWalkHeightLimit = 4;  // a body thrown this high does not steer
    static constexpr float kStationaryWake = 10;  // a stationary enemy walks once the target is this near
    static constexpr float kBlockedAhead = 1.5f;  // another enemy this near ahead stops the walk
    static constexpr float kDeathFade = 0.2f;     // seconds of the grey fade
    static constexpr float kDeathWait = 1;        // game seconds from death to the smoke
    static constexpr float kSmokeHeight = 1.5f;   // the smoke's absolute height
    static constexpr float kRangedRadius = 8;     // reach with a gun or crossbow in hand
    static constexpr float kEnemyWalkSpeed = 0.5f;  // the ragdoll controller's walking speed

    // ---- overrides of the character's life cycle ----
    void Init(engine::GameObject* _itemGO) override;
    void SetData(engine::Transform* _spawnTR) override;
    void ClearData() override;
    void Move() override;
    void AddListen() override;
    void SetTarget(engine::Transform* _targetTR) override;
    void TryPunch() override;
    void OnColliderStayEvent(const engine::Collision& obj) override;
    void Death() override;
    void CreateBullet() override;

    // ---- added by the enemy ----
    virtual void SetWeapon(EnemyWeaponType type);
    virtual void OnBreakWeapon();
    virtual void ColliderEvent(engine::GameObject* obj);
    virtual void DeathEffect() {}
    virtual bool IsContains(const engine::GameObject* obj) const;

    bool IsCanMove() const { return isCanMove_; }
    void SetMove(bool flag) { isCanMove_ = flag; }
    // The walking speed handed to the controller: MoveSpeed times the controller's own speed.
    float WalkSpeed() const;

    engine::RoutineHandle CoDelayRecycle;
    bool isWeaponBreak = false;
    engine::Ref<engine::SkinnedMeshRenderer> skinMR;
    float MoveSpeed = 1;

protected:
    engine::Routine CoDeath();
    void SetBodyColor(const engine::Color& color);
    engine::Color BodyColor();
    // Whether another enemy's part lies straight ahead of the body within kBlockedAhead.
    bool IsBlockedAhead() const;
    // Whether the player has drawn the first stroke of the battle.
    static bool PlayerStartedToPlay();

    // The weapon holder's side, bound where the holder is: contacts, break and death release.
    // False (and logged) when the clone's WeaponProxy names no collider proxy.
    bool BindWeaponHolder();
    void ShowWeaponModel(EnemyWeaponType type);
    void LetGoOfWeapon();    // the hand's joint to the holder goes
    void BreakWeaponOff();   // the model becomes a loose weapon

    engine::TweenHandle colorTW;

private:
    bool isCanMove_ = true;
};

}  // namespace game
