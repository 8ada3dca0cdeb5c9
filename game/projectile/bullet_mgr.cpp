/*
 * Turns shot requests from the message bus into launched bullets, with a separate list for
 * enemies, the fighter and cannon traps. A handler unpacks its arguments by position, drops a
 * request that has a null pointer, and passes the rest to its Create method, which gets a view
 * from Take and hands it the launch data through SetData. Nothing here removes a view, so a list
 * grows only when Take finds no idle view of the wanted type. Requests are heard between InitMsg
 * and ClearMsg, while Update drives the views already made.
 */
#include "game/projectile/bullet_mgr.h"

#include <stdexcept>

#include "engine/core/any_json.h"
#include "engine/core/enum_text.h"
#include "engine/core/log.h"
#include "game/core/send.h"
#include "game/data/object_pool.h"
#include "game/enemy/enemy_item_view.h"
#include "game/player/player_item_view.h"

namespace game {
namespace {

// The shot requests show in the trace readably: the bullet type by name, the muzzle by its
// object's name, the shooter by its object's name and weapon.
[[maybe_unused]] const bool kShotArgsJson = [] {
    engine::AnyJson::Register<BulletType>([](const BulletType& t) { return nlohmann::json(engine::EnumNameOrNumber(t)); });
    engine::AnyJson::Register<engine::Transform*>([](engine::Transform* const& t) {
        return t ? nlohmann::json(t->gameObject().name()) : nlohmann::json(nullptr);
    });
    engine::AnyJson::Register<EnemyItemView*>([](EnemyItemView* const& v) {
        if (!v) return nlohmann::json(nullptr);
        // The view can outlast its object, so the name falls back to an empty string while the
        // weapon is still shown.
        engine::GameObject* go = v->ItemGO.get();
        return nlohmann::json{{"enemy", go ? go->name() : ""}, {"weapon", engine::EnumNameOrNumber(v->weaponType)}};
    });
    engine::AnyJson::Register<PlayerItemView*>([](PlayerItemView* const& v) {
        return v ? nlohmann::json{{"fighter", engine::EnumNameOrNumber(v->weaponType)}} : nlohmann::json(nullptr);
    });
    // The value only gives the lambda a constant to initialise, which makes the registrations run
    // during static initialisation.
    return true;
}();

// The first idle view of the type in list order, or a new one cloned from the template and
// appended; null (and nothing appended) when the template cannot be loaded.
template <class View>
View* Take(std::vector<std::unique_ptr<View>>& list, BulletType type, const std::string& templateName) {
    // Idle means state None. The type must match too, because a view keeps the clone it was built
    // with, and a view whose object is gone is passed over. With an idle Arrow, a flying Gun and
    // an idle Gun in the list, a Gun request gets the third.
    for (auto& v : list) {
        if (v->State == ItemState::None && v->Type() == type && v->ItemGO()) return v.get();
    }
    engine::GameObject* go = nullptr;
    // Only a runtime_error counts as a missing template; another kind of exception goes on to the
    // caller.
    try {
        go = ObjectPool::Instance().GetObj(BulletMgr::FOLDER, templateName, nullptr, false);
    } catch (const std::runtime_error&) {
        return nullptr;  // the pool has logged the missing template
    }
    if (!go) return nullptr;
    // The list owns the view through a unique_ptr, so the raw pointer returned below stays valid
    // when later shots make the vector grow.
    list.push_back(std::make_unique<View>(go, type));
    return list.back().get();
}

// Touches only views in state Use. Their entries stay in the list, ready for Take once they are
// back in state None.
template <class View>
void ClearFlying(std::vector<std::unique_ptr<View>>& list) {
    for (auto& v : list) {
        if (v->State == ItemState::Use) v->ClearData();
    }
}

// Calls idle views as well as flying ones, so a view's own Update has to cope with being idle.
template <class View>
void UpdateFlying(std::vector<std::unique_ptr<View>>& list) {
    for (auto& v : list) v->Update();
}

}  // namespace

void BulletMgr::InitMsg() {
    Send::RegisterMsg(SendType::RestartGame, Listen(this, &BulletMgr::OnRestartGame));
    Send::RegisterMsg(SendType::TryCreateBullet, Listen(this, &BulletMgr::OnTryCreateBullet));
    Send::RegisterMsg(SendType::TryCreatePlayerBullet, Listen(this, &BulletMgr::OnTryCreatePlayerBullet));
    Send::RegisterMsg(SendType::CreateTrapCannonBullet, Listen(this, &BulletMgr::OnCreateTrapCannonBullet));
}

// Names the same four message and handler pairs as InitMsg; a message added there needs its line
// here too.
void BulletMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::RestartGame, Listen(this, &BulletMgr::OnRestartGame));
    Send::UnregisterMsg(SendType::TryCreateBullet, Listen(this, &BulletMgr::OnTryCreateBullet));
    Send::UnregisterMsg(SendType::TryCreatePlayerBullet, Listen(this, &BulletMgr::OnTryCreatePlayerBullet));
    Send::UnregisterMsg(SendType::CreateTrapCannonBullet, Listen(this, &BulletMgr::OnCreateTrapCannonBullet));
}

void BulletMgr::Update() {
    UpdateFlying(bulletList);
    UpdateFlying(bulletPlayerList);
    UpdateFlying(bulletTrapList);
}

void BulletMgr::OnRestartGame(const Args&) {
    ClearFlying(bulletList);
    ClearFlying(bulletPlayerList);
    ClearFlying(bulletTrapList);
}

// Expects type, direction, muzzle and shooter in that order. The pointers are checked here because
// CreateBullet takes references and cannot be given a null.
void BulletMgr::OnTryCreateBullet(const Args& args) {
    BulletType type = Arg<BulletType>(args, 0);
    engine::Vec3 dir = Arg<engine::Vec3>(args, 1);
    engine::Transform* muzzle = Arg<engine::Transform*>(args, 2);
    EnemyItemView* enemy = Arg<EnemyItemView*>(args, 3);
    if (!muzzle || !enemy) return;
    CreateBullet(type, dir, *muzzle, *enemy);
}

void BulletMgr::OnTryCreatePlayerBullet(const Args& args) {
    BulletType type = Arg<BulletType>(args, 0);
    engine::Vec3 dir = Arg<engine::Vec3>(args, 1);
    engine::Transform* muzzle = Arg<engine::Transform*>(args, 2);
    PlayerItemView* player = Arg<PlayerItemView*>(args, 3);
    if (!muzzle || !player) return;
    CreatePlayerBullet(type, dir, *muzzle, *player);
}

// Carries no direction and no shooter, only type, muzzle and damage, which is the order
// CannonTrap::TrapStart sends.
void BulletMgr::OnCreateTrapCannonBullet(const Args& args) {
    BulletType type = Arg<BulletType>(args, 0);
    engine::Transform* muzzle = Arg<engine::Transform*>(args, 1);
    int damage = Arg<int>(args, 2);
    if (!muzzle) return;
    CreateTrapBullet(type, *muzzle, damage);
}

BulletItemView* BulletMgr::CreateBullet(BulletType type, const engine::Vec3& dir, engine::Transform& muzzle,
                                        EnemyItemView& enemy) {
    BulletItemView* v = Take(bulletList, type, EnemyTemplate(type));
    // Take returns null when the template is missing; the shot is then skipped and the caller gets
    // the null.
    if (v) v->SetData(muzzle, dir, enemy);
    return v;
}

BulletPlayerItemView* BulletMgr::CreatePlayerBullet(BulletType type, const engine::Vec3& dir,
                                                    engine::Transform& muzzle, PlayerItemView& player) {
    BulletPlayerItemView* v = Take(bulletPlayerList, type, PlayerTemplate(type));
    if (v) v->SetData(muzzle, dir, player);
    return v;
}

BulletTrapItemView* BulletMgr::CreateTrapBullet(BulletType type, engine::Transform& muzzle, int damage) {
    // The template name does not depend on the type here, yet the type still decides which idle
    // view may be reused.
    BulletTrapItemView* v = Take(bulletTrapList, type, TRAP_TEMPLATE);
    if (v) v->SetData(muzzle, damage);
    return v;
}

void BulletMgr::PreloadTemplates() {
    ObjectPool& pool = ObjectPool::Instance();
    for (const auto& [type, name] : engine::EnumText<BulletType>::kValues) {
        // None is no projectile and has no template to load.
        if (type == BulletType::None) continue;
        pool.Preload(FOLDER, EnemyTemplate(type));
        pool.Preload(FOLDER, PlayerTemplate(type));
    }
    // Outside the loop because traps share this one template whatever the type.
    pool.Preload(FOLDER, TRAP_TEMPLATE);
}

std::string BulletMgr::EnemyTemplate(BulletType type) { return "bullet_" + engine::EnumNameOrNumber(type); }

// Builds on the enemy name, so Arrow gives bullet_Arrow for enemies and bullet_Arrow_Player for
// the fighter.
std::string BulletMgr::PlayerTemplate(BulletType type) { return EnemyTemplate(type) + "_Player"; }

}  // namespace game
