/*
 * Ties collisions of single body parts to the character's APRController: a hand passes on touches
 * with grabbable bodies, a foot ends the airborne phase, and a hard hit makes the character go
 * limp. HandContact also polls the reach axis each frame to release a held joint.
 */
#include "game/player/ragdoll/hand_contact.h"

#include "engine/assets/component_registry.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/physics/collision.h"
#include "engine/physics/fixed_joint.h"
#include "engine/scene/scene.h"
#include "engine/scene/layers.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

REGISTER_COMPONENT(HandContact).Field("APR_Player", &HandContact::APR_Player).Field("Left", &HandContact::Left);
REGISTER_COMPONENT(FeetContact).Field("APR_Player", &FeetContact::APR_Player);
REGISTER_COMPONENT(ImpactContact).Field("APR_Player", &ImpactContact::APR_Player);

void HandContact::Update() {
    APRController* c = APR_Player.get();
    if (!c || !c->useControls || !hasJoint) return;
    // A destroyed grab joint is forgotten; a released reach axis lets go of a held one.
    engine::FixedJoint* joint = grabJoint.get();
    if (!joint) {
        hasJoint = false;
        return;
    }
    if (engine::Input::GetAxis(Left ? c->reachLeft : c->reachRight) == 0) {
        scene().Destroy(joint);
        // Reference and flag are dropped together with the joint, so later updates return at the
        // first check.
        grabJoint.reset();
        hasJoint = false;
    }
}

void HandContact::OnCollisionStay(const engine::Collision& collision) {
    engine::GameObject* other = collision.gameObject;
    if (other && other->CompareTag("CanBeGrabbed")) ColliderStay.Invoke(collision);
}

void FeetContact::OnCollisionEnter(const engine::Collision& collision) {
    APRController* c = APR_Player.get();
    engine::GameObject* other = collision.gameObject;
    if (!c || !other) return;
    // While isJumping is set the jump is still pushing off, so a ground contact then is not a
    // landing.
    if (other->layer() == engine::Layers::NameToLayer("Ground") && c->inAir && !c->isJumping) c->PlayerLanded();
}

void ImpactContact::OnCollisionEnter(const engine::Collision& collision) {
    APRController* c = APR_Player.get();
    if (!c) return;
    float speed = engine::math::Magnitude(collision.relativeVelocity);
    // The limit is compared with a speed and must be exceeded: a relative velocity of (12, 0, 16)
    // has length 20 and does not knock out at 20.
    if (c->canBeKnockoutByImpact && speed > c->requiredForceToBeKO) c->ActivateRagdoll();
    // Sounds are left to the character's audio source when it has one; the game ships none.
}

}  // namespace game
