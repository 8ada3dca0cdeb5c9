#include "game/enemy/enemy_probe.h"

#include "game/enemy/enemy_mgr.h"

namespace game {

nlohmann::json EnemiesProbe() {
    nlohmann::json out = nlohmann::json::array();
    if (!EnemyMgr::HasInstance()) return out;
    for (const auto& v : EnemyMgr::Instance().EnemyItemViewList()) {
        if (v->State == RoleState::None) continue;
        engine::GameObject* go = v->ItemGO.get();
        engine::Transform* body = v->BodyTR.get();
        nlohmann::json pos = nullptr;
        if (body) pos = {body->position().x, body->position().y, body->position().z};
        out.push_back({{"name", go ? go->name() : ""},
                       {"weapon", EnemyWeaponTypeName(v->weaponType)},
                       {"state", RoleStateName(v->State)},
                       {"blood", v->Blood()},
                       {"body", std::move(pos)}});
    }
    return out;
}

}  // namespace game
