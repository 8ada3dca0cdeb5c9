/*
 * Takes an effect from the pool, gives it a RecycleParticle if it has none, places it, then plays
 * it. That component later files the instance back, after which it may be handed out again, so the
 * returned pointer stands for this effect only until then.
 */
#include "game/data/particle_mgr.h"

#include "engine/ui/rect_transform.h"
#include "game/data/object_pool.h"
#include "game/data/recycle_particle.h"

namespace game {

namespace {
constexpr const char* kFolder = "Particles";

// Once added, the component stays on the instance, so a reused one is found here with it.
RecycleParticle& Recycler(engine::GameObject& effect) {
    if (auto* r = effect.GetComponent<RecycleParticle>()) return *r;
    return *effect.AddComponent<RecycleParticle>();
}
}  // namespace

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, const engine::Vec3& spawnPos) {
    // None has a name too, so without this the pool would look for a template called "None".
    if (type == ParticleType::None) return nullptr;
    engine::GameObject* effect = ObjectPool::Instance().Get(kFolder, type);
    RecycleParticle& recycler = Recycler(*effect);
    effect->transform().SetPosition(spawnPos);
    recycler.Play();
    return effect;
}

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, engine::Transform* parent, const engine::Vec3& spawnPos) {
    if (type == ParticleType::None) return nullptr;
    engine::GameObject* effect = ObjectPool::Instance().Get(kFolder, type, parent);
    RecycleParticle& recycler = Recycler(*effect);
    effect->transform().SetLocalPosition(spawnPos);
    recycler.Play();
    return effect;
}

engine::GameObject* ParticleMgr::CreateParticle(ParticleType type, const engine::Vec2& spawnPos, engine::Transform* parent) {
    if (type == ParticleType::None) return nullptr;
    engine::GameObject* effect = ObjectPool::Instance().Get(kFolder, type, parent);
    RecycleParticle& recycler = Recycler(*effect);
    if (auto* rect = effect->GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition(spawnPos);
    } else {
        // Only x and y come from spawnPos: (3, 4) on an object at local z 7 gives (3, 4, 7).
        effect->transform().SetLocalPosition({spawnPos.x, spawnPos.y, effect->transform().localPosition().z});
    }
    recycler.Play();
    return effect;
}

}  // namespace game
