// The traps a floor button fires: the button itself (TrapButton), the base of what it fires
// (ITrap) and the four traps: a hammer that swings once started, a bob that swings once started,
// spikes that stand up while the button is held, and a cannon battery that fires a volley per
// press. Traps hurt enemies only; a hit is posted as PlayerTrapATK for the enemy manager to route.
// Scene components on the arena's trap templates; main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"
#include "game/core/delegate.h"

namespace engine {
class Animator;
class Collider;
struct Collision;
}  // namespace engine

namespace game {

// What a button fires. Its slots, in order: TrapStart, then TrapEnd (does nothing by default).
class ITrap : public engine::Component {
public:
    static constexpr int DEFAULT_DAMAGE = 2000;
    static constexpr const char* ENEMY_LAYER = "Enemy";
    static constexpr const char* GRAB_TAG = "CanBeGrabbed";

    virtual void TrapStart() = 0;
    virtual void TrapEnd() {}

protected:
    // An enemy's body part, the only thing a hammer, bob or spike strikes.
    static bool IsEnemyPart(const engine::GameObject* obj);
    static void PostHit(engine::GameObject* struck, const engine::Vec3& point, int damage, float force);
};

// A floor button: held down from the first part of the fighter inside its trigger volume until
// the last one has left it.
class TrapButton : public engine::Component {
    FF_COMPONENT(TrapButton)
public:
    static constexpr const char* PLAYER_LAYER = "Player_1";

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    engine::Ref<ITrap> trapProxy;
    engine::Ref<engine::Animator> animator;
    bool Stay = false;
    std::vector<engine::Ref<engine::GameObject>> partList;

private:
    static bool IsPlayerPart(const engine::GameObject& obj);
    void Fire(const char* trigger);
};

// The hammer head's contact relay.
class TrapColliderProxy : public engine::Component {
    FF_COMPONENT(TrapColliderProxy)
public:
    void OnCollisionEnter(const engine::Collision& collision) override { collierEnter.Invoke(collision); }

    Delegate<const engine::Collision&> collierEnter;
};

// Marks one muzzle of a cannon battery; its node gives the cannonball's start and direction.
class TrapBulletProxy : public engine::Component {
    FF_COMPONENT(TrapBulletProxy)
};

class HammerTrap : public ITrap {
    FF_COMPONENT(HammerTrap)
public:
    static constexpr float FORCE = 6.5f;
    static constexpr const char* HEAD_PATH = "Object001 (1)";
    static constexpr const char* POINT_PATH = "Point";

    void Awake() override;
    void OnDestroy() override;
    void TrapStart() override;
    void OnHeadEnter(const engine::Collision& collision);

    int Damage = DEFAULT_DAMAGE;
    engine::Ref<engine::Animator> animator;
    engine::Ref<TrapColliderProxy> trapColliderProxy;
    bool isStart = false;
    engine::Ref<engine::GameObject> pointTR;
};

class BobTrap : public ITrap {
    FF_COMPONENT(BobTrap)
public:
    static constexpr float FORCE = 10;
    static constexpr const char* POINT_PATH = "point";

    void Awake() override;
    void TrapStart() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    int Damage = DEFAULT_DAMAGE;
    engine::Ref<engine::Animator> animator;
    bool isStart = false;
    engine::Ref<engine::GameObject> pointTR;
};

class StabTrap : public ITrap {
    FF_COMPONENT(StabTrap)
public:
    static constexpr float FORCE = 3.5f;

    void Awake() override;
    void TrapStart() override;
    void TrapEnd() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    int Damage = DEFAULT_DAMAGE;
    engine::Ref<engine::Animator> animator;
    bool isStart = false;
};

class CannonTrap : public ITrap {
    FF_COMPONENT(CannonTrap)
public:
    void Awake() override;
    void TrapStart() override;

    int Damage = DEFAULT_DAMAGE;
    std::vector<engine::Ref<TrapBulletProxy>> trapList;
};

}  // namespace game
