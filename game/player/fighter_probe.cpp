#include "game/player/fighter_probe.h"

#include "game/enemy/enemy_create.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

nlohmann::json FighterProbe() {
    if (!PlayerMgr::HasInstance()) return nullptr;
    PlayerItemView* view = PlayerMgr::Instance().ItemView();
    engine::Transform* body = view ? view->BodyTR.get() : nullptr;
    if (!body || view->State == RoleState::None) return nullptr;
    engine::Vec3 p = body->position();
    APRController* c = view->controller.get();
    return {{"state", RoleStateName(view->State)},
            {"blood", view->Blood()},
            {"weapon", EnemyWeaponTypeName(view->weaponType)},
            {"damage", view->Damage},
            {"gloves", view->BoxSize},
            {"body", {p.x, p.y, p.z}},
            {"balanced", c ? nlohmann::json(c->balanced) : nlohmann::json(nullptr)}};
}

}  // namespace game
