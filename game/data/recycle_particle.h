// Sits on a pooled particle effect: plays it, and sends it back to the pool once its system's
// duration plus its particles' start lifetime has passed in game time. The wait runs on the
// routine host, so it survives the effect's own deactivation.
#pragma once

#include "engine/render/particle_system.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

namespace game {

class RecycleParticle : public engine::Component {
    FF_COMPONENT(RecycleParticle)
public:
    // The particle system on the same object, looked up once at creation (may be none).
    engine::Ref<engine::ParticleSystem> ps;

    void Awake() override;
    // A reused instance starts clean: stopping and clearing on every (de)activation.
    void OnEnable() override;
    void OnDisable() override;

    // Plays the system with its children and schedules Recycle. Without a particle system it
    // does nothing, and the instance never goes back to the pool.
    void Play();
    // Back to the pool, re-hung under the pool root.
    void Recycle();

private:
    static engine::Routine CoRecycle(engine::Ref<RecycleParticle> self, float delay);
    void StopAndClear();

    engine::RoutineHandle coRecycle;  // the pending return; a new Play replaces it
};

}  // namespace game
