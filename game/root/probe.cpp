#include "game/root/probe.h"

#include "engine/core/trace.h"
#include "engine/scene/scene.h"
#include "game/battle/battle_mgr.h"
#include "game/enemy/enemy_probe.h"
#include "game/player/fighter_probe.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {
namespace {

nlohmann::json Vec(const engine::Vec3& v) { return {v.x, v.y, v.z}; }

nlohmann::json RagdollEntry(const APRController& c) {
    engine::Rigidbody* root = c.BodyOf(APRController::kRoot);
    engine::Vec3 pos = root ? root->transform().position() : c.transform().position();
    engine::Vec3 vel = root ? root->velocity() : engine::Vec3(0);
    return {{"name", c.gameObject().name()}, {"root", Vec(pos)}, {"velocity", Vec(vel)},
            {"balanced", c.balanced}, {"isRagdoll", c.isRagdoll}};
}

}  // namespace

nlohmann::json ProbeFields() {
    nlohmann::json ragdolls = nlohmann::json::array();
    for (APRController* c : engine::Scene::Current().FindObjectsOfType<APRController>()) ragdolls.push_back(RagdollEntry(*c));
    return {{"ragdolls", std::move(ragdolls)},
            {"fighter", FighterProbe()},
            {"enemies", EnemiesProbe()},
            {"battle", BattleStateName(BattleMgr::Instance().state)}};
}

void WriteProbe() { engine::Trace::Write("probe", ProbeFields()); }

}  // namespace game
