#include "game/root/probe.h"

#include "engine/core/json_line.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/scene.h"
#include "game/battle/battle_mgr.h"
#include "game/enemy/enemy_probe.h"
#include "game/player/fighter_probe.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {
namespace {

void RagdollEntry(engine::JsonLine& out, const APRController& c) {
    engine::Rigidbody* root = c.BodyOf(APRController::kRoot);
    engine::Vec3 pos = root ? root->transform().position() : c.transform().position();
    engine::Vec3 vel = root ? root->velocity() : engine::Vec3(0);
    out.BeginObject()
        .Key("balanced").Bool(c.balanced)
        .Key("isRagdoll").Bool(c.isRagdoll)
        .Key("name").String(c.gameObject().name())
        .Key("root").Vec(pos)
        .Key("velocity").Vec(vel)
        .EndObject();
}

// Every active ragdoll controller in the order made.
void Ragdolls(engine::JsonLine& out) {
    out.BeginArray();
    for (APRController* c : engine::Scene::Current().FindObjectsOfType<APRController>()) RagdollEntry(out, *c);
    out.EndArray();
}

}  // namespace

// Written member by member in the order a JSON object's dump sorts them, the trace's own t, gt,
// f and ev among them: the same bytes as any other trace line of these fields.
std::string ProbeLine() {
    std::string text;
    text.reserve(4096);
    engine::JsonLine out(text);
    out.BeginObject();
    out.Key("battle").String(BattleStateName(BattleMgr::Instance().state));
    out.Key("enemies");
    EnemiesProbe(out);
    out.Key("ev").String("probe");
    out.Key("f").Int(engine::Time::frameCount());
    out.Key("fighter");
    FighterProbe(out);
    out.Key("gt").Number(engine::Time::time());
    out.Key("ragdolls");
    Ragdolls(out);
    out.Key("t").Number(engine::Time::realtimeSinceStartup());
    out.EndObject();
    return text;
}

void WriteProbe() {
    if (engine::Trace::Enabled()) engine::Trace::WriteLine(ProbeLine());
}

}  // namespace game
