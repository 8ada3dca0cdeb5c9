/*
 * Looks up the body through the player manager, without creating that manager when none exists
 * yet.
 */
#include "game/battle/fighter_probe.h"

#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"

namespace game {

engine::Transform* FighterBody() {
    if (!PlayerMgr::HasInstance()) return nullptr;
    PlayerItemView* view = PlayerMgr::Instance().ItemView();
    return view ? view->BodyTR.get() : nullptr;
}

}  // namespace game
