// The enemy's shot: one bullet request per muzzle of the weapon model in its hand.
#include "game/core/send.h"
#include "game/enemy/collider_proxy.h"
#include "game/enemy/collider_size.h"
#include "game/enemy/enemy_item_view.h"

namespace game {

void EnemyItemView::CreateBullet() {
    BulletType type = GetBulletType();
    ColliderProxy* proxy = colliderProxy.get();
    if (!proxy) return;
    ColliderSize* model = proxy->curColliderSize.get();
    engine::Transform* body = BodyTR.get();
    if (!model || !body) return;
    for (engine::Transform* muzzle : model->GetBulletPos()) {
        engine::Vec3 dir = engine::math::Normalized(muzzle->position() - body->position());
        Send::SendMsg(SendType::TryCreateBullet, {type, dir, muzzle, this});
    }
}

}  // namespace game
