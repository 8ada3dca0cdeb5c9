#include "game/root/preload.h"

#include "engine/assets/assets.h"
#include "engine/assets/material.h"
#include "engine/core/enum_text.h"
#include "game/data/object_pool.h"
#include "game/data/particle_type.h"
#include "game/data/sound_cue_mgr.h"
#include "game/projectile/bullet_mgr.h"

namespace game {

void PreloadBattleAssets() {
    SoundCueMgr::Instance().PreloadClips();
    BulletMgr::PreloadTemplates();
    ObjectPool& pool = ObjectPool::Instance();
    for (const auto& [type, name] : engine::EnumText<ParticleType>::kValues) {
        if (type != ParticleType::None) pool.Preload("Particles", type);
    }
    pool.Preload("Env", "Line");
    // A clone's renderers load their materials when it is made; there are few and they are small.
    for (const std::string& file : engine::Assets::ListFiles("Materials", ".json")) engine::Assets::Load<engine::Material>(file);
    for (const char* role : {"Player", "PlayerAnim", "Enemy", "EnemyCannon", "EnemyBoss"}) pool.Preload("Role", role);
}

}  // namespace game
