// Spawns particle effects by ParticleType from the pool's "Particles" folder and arranges for
// each to go back to the pool when it has finished playing. No state. Main thread only.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/scene.h"
#include "game/core/singleton.h"
#include "game/data/particle_type.h"

namespace game {

class ParticleMgr : public Singleton<ParticleMgr> {
public:
    // Nothing to set up or preload: templates load on first use.
    void Init() {}
    void PreLoadPrefab() {}

    // Under the pool root at world position spawnPos, playing. Null (and no pool work) for None.
    engine::GameObject* CreateParticle(ParticleType type, const engine::Vec3& spawnPos);
    // Under parent at local position spawnPos.
    engine::GameObject* CreateParticle(ParticleType type, engine::Transform* parent, const engine::Vec3& spawnPos);
    // Under a user-interface node at anchored position spawnPos (canvas units).
    engine::GameObject* CreateParticle(ParticleType type, const engine::Vec2& spawnPos, engine::Transform* parent);
};

}  // namespace game
