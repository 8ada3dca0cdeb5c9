/*
 * Times an effect's stay outside the pool. Play starts the system and a waiting routine; when the
 * wait ends, Recycle files the object and deactivates it, and OnDisable then stops and clears its
 * particles.
 */
#include "game/data/recycle_particle.h"

#include "engine/assets/component_registry.h"
#include "game/core/co_delegator.h"
#include "game/data/object_pool.h"

namespace game {

REGISTER_COMPONENT(RecycleParticle);

void RecycleParticle::Awake() { ps = gameObject().GetComponent<engine::ParticleSystem>(); }

void RecycleParticle::OnEnable() { StopAndClear(); }

void RecycleParticle::OnDisable() { StopAndClear(); }

void RecycleParticle::StopAndClear() {
    if (engine::ParticleSystem* system = ps.get()) {
        system->Stop(true);
        system->Clear(true);
    }
}

void RecycleParticle::Play() {
    engine::ParticleSystem* system = ps.get();
    if (!system) return;
    system->Play(true);
    // A duration of 2 s and a start lifetime of 0.5 s wait 2.5 s, so particles emitted last can
    // finish.
    float delay = system->duration + system->startLifetime;
    // One pending return per instance: two would file it twice and hand it out twice.
    if (coRecycle) CoDelegator::StopCoroutineEx(coRecycle);
    coRecycle = CoDelegator::Coroutine(CoRecycle(engine::Ref<RecycleParticle>(this), delay), "RecycleParticle.CoRecycle");
}

engine::Routine RecycleParticle::CoRecycle(engine::Ref<RecycleParticle> self, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (RecycleParticle* r = self.get()) {
        // Dropped before filing: this wait is over, so the next Play has nothing to stop.
        r->coRecycle = {};
        r->Recycle();
    }
}

void RecycleParticle::Recycle() { ObjectPool::Instance().Recycle(&gameObject(), true); }

}  // namespace game
