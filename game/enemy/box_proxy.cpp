/*
 * Handles boxes that can be knocked away, plus two small helpers. A contact that passes the layer
 * and tag test pushes the box through the rigidbody cached in Awake and starts a delayed routine
 * that leaves smoke and deactivates the object. Falling to the height limit deactivates it as
 * well, but without smoke. The spinner and the trail clearer share no state with the box.
 */
#include "game/enemy/box_proxy.h"

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "game/data/particle_mgr.h"

namespace game {

REGISTER_COMPONENT(BoxProxy);
REGISTER_COMPONENT(RotateProxy).Field("speed", &RotateProxy::speed);
REGISTER_COMPONENT(ClearTrail);

void BoxProxy::Awake() { rb = gameObject().GetComponent<engine::Rigidbody>(); }

void BoxProxy::FixedUpdate() {
    if (transform().position().y <= HIDE_HEIGH) gameObject().SetActive(false);
}

bool BoxProxy::Knocks(const engine::GameObject& other) {
    // Both tests must pass: an object tagged Player on a layer other than 10 does not knock the
    // box.
    if (other.layer() != KNOCK_LAYER) return false;
    return other.CompareTag("Player") || other.CompareTag("CanBeGrabbed") || other.CompareTag("Skill");
}

void BoxProxy::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !Knocks(*collision.gameObject)) return;
    if (engine::Rigidbody* body = rb.get()) {
        engine::Vec3 away = engine::math::Normalized(transform().position() - collision.gameObject->transform().position());
        body->AddForce(away * KNOCK_IMPULSE, engine::ForceMode::Impulse);
    }
    // Each knock starts its own countdown; the first to end hides the box, which ends the rest.
    StartCoroutine(CoSmoke(), "CoSmoke");
}

engine::Routine BoxProxy::CoSmoke() {
    co_await engine::WaitForSeconds{SMOKE_DELAY};
    ParticleMgr::Instance().CreateParticle(ParticleType::Smoke, transform().position());
    gameObject().SetActive(false);
}

void RotateProxy::Update() {
    // Scaling by frame time keeps the spin independent of frame rate: at speed 90, a frame of 0.02
    // s adds 1.8 degrees.
    engine::Quat spin = engine::math::AngleAxis(speed * engine::Time::deltaTime(), engine::math::kForward);
    transform().SetLocalRotation(transform().localRotation() * spin);
}

void ClearTrail::Awake() { trailRenderer = gameObject().GetComponent<engine::TrailRenderer>(); }

void ClearTrail::OnEnable() {
    if (engine::TrailRenderer* trail = trailRenderer.get()) trail->Clear();
}

}  // namespace game
