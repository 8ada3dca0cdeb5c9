/*
 * Writes one JSON object per enemy view whose State is not None, walking the manager's list in
 * order.
 */
#include "game/enemy/enemy_probe.h"

#include "game/enemy/enemy_mgr.h"

namespace game {

void EnemiesProbe(engine::JsonLine& out) {
    out.BeginArray();
    if (EnemyMgr::HasInstance()) {
        for (const auto& v : EnemyMgr::Instance().EnemyItemViewList()) {
            if (v->State == RoleState::None) continue;
            engine::GameObject* go = v->ItemGO.get();
            engine::Transform* body = v->BodyTR.get();
            // The body key is written even when the transform is gone, with null as its value, so
            // every entry carries the same five keys.
            out.BeginObject().Key("blood").Int(v->Blood()).Key("body");
            if (body) out.Vec(body->position());
            else out.Null();
            out.Key("name").String(go ? std::string_view(go->name()) : std::string_view());
            out.Key("state").String(RoleStateName(v->State));
            out.Key("weapon").String(EnemyWeaponTypeName(v->weaponType));
            out.EndObject();
        }
    }
    out.EndArray();
}

}  // namespace game
