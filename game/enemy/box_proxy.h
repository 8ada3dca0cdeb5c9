// A crate the fighter can knock away: a blow from the fighter's layer sends it flying and two
// seconds later it goes up in smoke; fallen off the arena it hides. Main thread only; game time.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Rigidbody;
class TrailRenderer;
struct Collision;
}  // namespace engine

namespace game {

class BoxProxy : public engine::Component {
    FF_COMPONENT(BoxProxy)
public:
    static constexpr float HIDE_HEIGH = -1.0f;
    static constexpr int KNOCK_LAYER = 10;        // the only layer whose touch knocks a box
    static constexpr float KNOCK_IMPULSE = 50;    // N s, away from what struck it
    static constexpr float SMOKE_DELAY = 2.0f;    // game seconds from a knock to the smoke

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    engine::Ref<engine::Rigidbody> rb;

private:
    static bool Knocks(const engine::GameObject& other);
    engine::Routine CoSmoke();
};

// Spins its node about its own z axis, speed degrees per second of game time.
class RotateProxy : public engine::Component {
    FF_COMPONENT(RotateProxy)
public:
    void Update() override;

    float speed = 0;
};

// Clears the trail on its object each time the object is activated, so a pooled object taken
// again does not streak from where it was.
class ClearTrail : public engine::Component {
    FF_COMPONENT(ClearTrail)
public:
    void Awake() override;
    void OnEnable() override;

    engine::Ref<engine::TrailRenderer> trailRenderer;
};

}  // namespace game
