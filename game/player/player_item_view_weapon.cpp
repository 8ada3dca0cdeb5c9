// The weapon side of a character view: picking up a loose weapon, holding it in a copy of the
// holder template, losing it, and the gloves' sizes.
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "game/core/co_delegator.h"
#include "game/data/sound_cue_mgr.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "game/player/player_item_view.h"

namespace game {

// Only an object that carries a ColliderSize with isBreak set counts as a loose weapon; a null
// object or anything else leaves the view unchanged.
void PlayerItemView::OnTriggerWeaponEnter(engine::GameObject* obj) {
    ColliderSize* loose = obj ? obj->GetComponent<ColliderSize>() : nullptr;
    if (!loose || !loose->isBreak) return;
    // A weapon in hand is broken rather than swapped: the return leaves the loose object active
    // and in place, so it takes a later trigger with an empty hand to pick it up.
    if (ColliderProxy* held = colliderProxy.get()) {
        held->Break();
        return;
    }
    SoundCueMgr::Instance().PickUp();
    SetWeapon(loose->EnemyWeaponType);
    obj->SetActive(false);
}

void PlayerItemView::SetWeapon(EnemyWeaponType type) {
    engine::GameObject* holderTemplate = weaponGO.get();
    if (!holderTemplate) return;  // named at binding
    SetBoxSizeRight(GetWeaponSize);
    engine::GameObject* holder = engine::Instantiate(*holderTemplate, holderTemplate->transform().parent());
    holder->SetActive(true);
    colliderProxy = holder->GetComponent<ColliderProxy>();
    weaponType = type;
    ColliderProxy* proxy = colliderProxy.get();
    if (!proxy) {
        engine::Log::Error("PlayerItemView: the weapon holder template " + holderTemplate->name() + " has no ColliderProxy");
        return;
    }
    // Subscribed before SetWeapon runs on the proxy, so a break raised from then on finds
    // OnBreakAction in place to drop the weapon state.
    proxy->BreackAction.Add(this, [this] { OnBreakAction(); });
    proxy->SetWeapon(type);
}

void PlayerItemView::OnBreakAction() {
    if (CoDown.Running()) CoDelegator::StopCoroutineEx(CoDown);
    // An empty handle keeps a later break from stopping the same coroutine twice.
    CoDown = {};
    colliderProxy.reset();
    weaponType = EnemyWeaponType::None;
    SetBoxSizeRight(isBonusBox ? 2.0f : 1.0f);
    PutWeaponDown();
}

// Unlike SetBoxSizeRight, this scales every glove and records the factor in BoxSize.
void PlayerItemView::SetBoxSize(float mul) {
    for (const auto& glove : boxsList) {
        if (engine::GameObject* g = glove.get()) g->transform().SetLocalScale(engine::Vec3(mul));
    }
    BoxSize = mul;
}

void PlayerItemView::SetBoxSizeRight(float mul) {
    // Index 1 is taken as the right glove, which only holds for a full pair; with another count
    // nothing is scaled.
    if (boxsList.size() != 2) {
        engine::Log::Error("Box List Count is Error!");
        return;
    }
    if (engine::GameObject* right = boxsList[1].get()) right->transform().SetLocalScale(engine::Vec3(mul));
}

}  // namespace game
