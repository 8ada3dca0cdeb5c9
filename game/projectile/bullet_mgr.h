// Fires and recycles every projectile of a battle: the enemies' bullets, arrows and cannonballs,
// the fighter's, and the cannon traps'. Shooters post a request on the bus; the manager takes an
// idle bullet of the type from its list (or clones a new one from folder "Bullet"), launches it
// and, each frame of a running battle, hides the bullets whose lifetime is over. A restart hides
// every flying bullet. Views and their clones live for the whole run. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/broadcast.h"
#include "game/core/singleton.h"
#include "game/projectile/bullet_item_view.h"

namespace game {

class BulletMgr : public Singleton<BulletMgr> {
public:
    static constexpr const char* FOLDER = "Bullet";
    static constexpr const char* TRAP_TEMPLATE = "bulletTrap";

    void Init() { InitMsg(); }
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void Update();
    // Caches every bullet's template in the pool, so that no first shot loads one.
    static void PreloadTemplates();

    void OnRestartGame(const Args& args);
    void OnTryCreateBullet(const Args& args);
    void OnTryCreatePlayerBullet(const Args& args);
    void OnCreateTrapCannonBullet(const Args& args);

    // Each launches an idle bullet of the type, or a new one; null when the template is missing.
    BulletItemView* CreateBullet(BulletType type, const engine::Vec3& dir, engine::Transform& muzzle,
                                 EnemyItemView& enemy);
    BulletPlayerItemView* CreatePlayerBullet(BulletType type, const engine::Vec3& dir, engine::Transform& muzzle,
                                             PlayerItemView& player);
    BulletTrapItemView* CreateTrapBullet(BulletType type, engine::Transform& muzzle, int damage);

    // "bullet_Gun", "bullet_Arrow_Player", ...
    static std::string EnemyTemplate(BulletType type);
    static std::string PlayerTemplate(BulletType type);

    std::vector<std::unique_ptr<BulletItemView>> bulletList;
    std::vector<std::unique_ptr<BulletPlayerItemView>> bulletPlayerList;
    std::vector<std::unique_ptr<BulletTrapItemView>> bulletTrapList;
};

}  // namespace game
