/*
 * Writes the fighter's current state as one JSON value, read from the player manager's view and
 * that view's controller.
 */
#include "game/player/fighter_probe.h"

#include "game/enemy/enemy_create.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {

void FighterProbe(engine::JsonLine& out) {
    PlayerItemView* view = PlayerMgr::HasInstance() ? PlayerMgr::Instance().ItemView() : nullptr;
    engine::Transform* body = view ? view->BodyTR.get() : nullptr;
    // A null view also gives a null body, so this test guards the read of State as well.
    if (!body || view->State == RoleState::None) {
        out.Null();
        return;
    }
    APRController* c = view->controller.get();
    out.BeginObject().Key("balanced");
    // Without a controller the key still gets a value, null, and the other keys follow as usual.
    if (c) out.Bool(c->balanced);
    else out.Null();
    out.Key("blood").Int(view->Blood());
    out.Key("body").Vec(body->position());
    out.Key("damage").Int(view->Damage);
    out.Key("gloves").Number(view->BoxSize);
    out.Key("state").String(RoleStateName(view->State));
    out.Key("weapon").String(EnemyWeaponTypeName(view->weaponType));
    out.EndObject();
}

}  // namespace game
