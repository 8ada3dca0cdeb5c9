#include "game/root/preload.h"

#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/material.h"
#include "engine/assets/sprite.h"
#include "engine/assets/template.h"
#include "engine/core/enum_text.h"
#include "game/battle/level_mgr.h"
#include "game/data/local_asset_mgr.h"
#include "game/data/object_pool.h"
#include "game/data/particle_type.h"
#include "game/data/sound_cue_mgr.h"
#include "game/projectile/bullet_mgr.h"

namespace game {
namespace {

// The windows a run opens between FIGHT! and the next arena, the backdrop they lay under them,
// and the faces the game-over window picks in code.
constexpr const char* kPlayWindows[] = {"BattleWindow", "GameOverWindow"};
constexpr const char* kPlayWindowPrefabs[] = {"WindowMask"};
constexpr const char* kGameOverFaces[] = {"Success", "Lose"};

// Every sprite a template's images name, instanced templates included (they are merged in).
void LoadSpritesNamedIn(const engine::NodeDef& node) {
    for (const engine::ComponentDef& component : node.components) {
        for (const engine::FieldValue& field : component.fields) {
            if (field.field->name == "sprite" && field.value.is_string()) {
                engine::Assets::Load<engine::Sprite>(field.value.get<std::string>());
            }
        }
    }
    for (const engine::NodeDef& child : node.children) LoadSpritesNamedIn(child);
}

void PreloadPlayWindows() {
    LocalAssetMgr& assets = LocalAssetMgr::Instance();
    for (const char* name : kPlayWindows) {
        if (auto tpl = assets.Load_UI(name)) LoadSpritesNamedIn(tpl->root);
    }
    for (const char* name : kPlayWindowPrefabs) {
        if (auto tpl = assets.Load_UIPrefab(name)) LoadSpritesNamedIn(tpl->root);
    }
    for (const char* face : kGameOverFaces) assets.Load_UISprite("UI", face);
}

}  // namespace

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
    // Decoding a window's pictures took most of the frame that opened it; the frame's draw then
    // uploads them, still behind the loading window.
    PreloadPlayWindows();
    for (int level = 1; level <= LevelMgr::MaxLevel; ++level) pool.Preload("Level", "Level_" + std::to_string(level));
}

}  // namespace game
