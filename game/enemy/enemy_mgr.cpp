/*
 * Turns spawn markers into enemy views and carries them through hits, deaths and restarts.
 * Messages drive most of it: a hit looks up the view that owns the struck object, a death raises a
 * counter, and a restart clears the views and posts ClearComplete. A later LevelCreateComplete
 * refills the spawn points and makes new enemies. Views stay in one growing list, so the helpers
 * below filter them by State. The two slow-motion phases share curTime and follow one another.
 */
#include "game/enemy/enemy_mgr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/core/co_delegator.h"
#include "game/core/send.h"
#include "game/data/object_pool.h"
#include "game/enemy/enemy_boss_item_view.h"
#include "game/enemy/enemy_cannon_item_view.h"
#include "game/enemy/enemy_shield_item_view.h"
#include "game/enemy/collider_proxy.h"
#include "game/player/player_mgr.h"

namespace game {
namespace {

// State None marks a view that is out of play but still in the list; the loops skip it instead of
// erasing it, so view pointers stay good.
bool Present(const EnemyItemView& v) { return v.State != RoleState::None; }
bool Hittable(const EnemyItemView& v) { return Present(v) && v.State != RoleState::Die; }
// Narrower than Hittable: an enemy in another state may still be struck, yet is left out of the
// nearest search and the posted positions.
bool Fighting(const EnemyItemView& v) {
    return v.State == RoleState::Move || v.State == RoleState::DrawMove || v.State == RoleState::ATK;
}

// The template of folder "Role" an enemy of this weapon is cloned from.
const char* EnemyTemplate(EnemyWeaponType type) {
    // Shield falls to the default here although it has its own class in MakeEnemyView, so the two
    // switches do not split the types alike.
    switch (type) {
        case EnemyWeaponType::Cannon: return "EnemyCannon";
        case EnemyWeaponType::DoubleAxe: return "EnemyBoss";
        default: return "Enemy";
    }
}

// The view class of an enemy of this weapon.
std::unique_ptr<EnemyItemView> MakeEnemyView(EnemyWeaponType type) {
    switch (type) {
        case EnemyWeaponType::Shield: return std::make_unique<EnemyShieldItemView>();
        case EnemyWeaponType::Cannon: return std::make_unique<EnemyCannonItemView>();
        case EnemyWeaponType::DoubleAxe: return std::make_unique<EnemyBossItemView>();
        default: return std::make_unique<EnemyItemView>();
    }
}

// The test leans on the enum's numbering: 1 (BaseBall) to 7 (DoubleAxe) pass, while None (0) or a
// marker value such as 9 is refused. A type added after DoubleAxe needs the upper bound moved.
bool IsSpawnType(EnemyWeaponType type) {
    int v = static_cast<int>(type);
    return v >= static_cast<int>(EnemyWeaponType::BaseBall) && v <= static_cast<int>(EnemyWeaponType::DoubleAxe);
}

}  // namespace

void EnemyMgr::Init() {
    engine::Scene& scene = engine::Scene::Current();
    engine::GameObject* weaponRoot = scene.CreateObject("WeaponRoot");
    scene.DontDestroyOnLoad(weaponRoot);
    WeaponRoot = &weaponRoot->transform();
    ObjectPool& pool = ObjectPool::Instance();
    try {
        spawnRoot = &pool.GetObj("Env", "SpawnRoot", pool.PoolTrans(), false)->transform();
    } catch (const std::runtime_error&) {
        // spawnRoot stays null after this, so GetSpawnPoint leaves the list empty and CreateView
        // returns null for every marker.
        engine::Log::Error("EnemyMgr: no Env/SpawnRoot; no enemy can be created");
    }
    // CreateView refuses to work with an empty SpawnPointList, so the points come before the
    // enemies.
    GetSpawnPoint();
    InitEnmey();
    InitMsg();
}

void EnemyMgr::InitMsg() {
    Send::RegisterMsg(SendType::PlayerATK, Listen(this, &EnemyMgr::OnPlayerATK));
    Send::RegisterMsg(SendType::EnemyDeath, Listen(this, &EnemyMgr::OnEnemyDeath));
    Send::RegisterMsg(SendType::RestartGame, Listen(this, &EnemyMgr::OnRestartGame));
    Send::RegisterMsg(SendType::PlayerTrapATK, Listen(this, &EnemyMgr::OnPlayerTrapATK));
    Send::RegisterMsg(SendType::LevelCreateComplete, Listen(this, &EnemyMgr::OnLevelCreateComplete));
    Send::RegisterMsg(SendType::CreatePlayerComplete, Listen(this, &EnemyMgr::OnCreatePlayerComplete));
}

void EnemyMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::PlayerATK, Listen(this, &EnemyMgr::OnPlayerATK));
    Send::UnregisterMsg(SendType::EnemyDeath, Listen(this, &EnemyMgr::OnEnemyDeath));
    Send::UnregisterMsg(SendType::RestartGame, Listen(this, &EnemyMgr::OnRestartGame));
    Send::UnregisterMsg(SendType::PlayerTrapATK, Listen(this, &EnemyMgr::OnPlayerTrapATK));
    Send::UnregisterMsg(SendType::LevelCreateComplete, Listen(this, &EnemyMgr::OnLevelCreateComplete));
    Send::UnregisterMsg(SendType::CreatePlayerComplete, Listen(this, &EnemyMgr::OnCreatePlayerComplete));
}

void EnemyMgr::GetSpawnPoint() {
    SpawnPointList.clear();
    engine::Transform* root = spawnRoot.get();
    if (!root) return;
    for (engine::Transform* child : root->children()) SpawnPointList.emplace_back(child);
}

void EnemyMgr::InitEnmey() {
    // Only the enemies made count: a level whose markers could not all be filled stays winnable.
    CreateCount = 0;
    for (const engine::Ref<EnemyCreate>& point : LevelMgr::Instance().EnemyPointList()) {
        const EnemyCreate* marker = point.get();
        if (!marker) continue;
        if (CreateView(marker->GetEnemyType(), &marker->transform(), marker->IsCanMove)) ++CreateCount;
    }
}

EnemyItemView* EnemyMgr::CreateView(EnemyWeaponType weaponType, engine::Transform* spawnTR, bool isCanMove) {
    if (SpawnPointList.empty()) return nullptr;
    if (!IsSpawnType(weaponType)) {
        engine::Log::Warning("EnemyMgr: a spawn marker with weapon " + EnemyWeaponTypeName(weaponType) +
                             " makes no enemy");
        return nullptr;
    }
    ObjectPool& pool = ObjectPool::Instance();
    engine::GameObject* clone = nullptr;
    try {
        clone = pool.GetObj("Role", EnemyTemplate(weaponType), pool.PoolTrans(), false);
    } catch (const std::runtime_error&) {
        engine::Log::Error(std::string("EnemyMgr: no Role/") + EnemyTemplate(weaponType) + "; no " +
                           EnemyWeaponTypeName(weaponType) + " enemy");
        return nullptr;
    }
    // The list owns the view through a unique_ptr, so the raw pointer returned stays valid when
    // the vector grows and moves its elements.
    enemyItemViewList.push_back(MakeEnemyView(weaponType));
    EnemyItemView* view = enemyItemViewList.back().get();
    view->Init(clone);
    view->SetData(spawnTR);
    view->SetMove(isCanMove);
    view->SetBlood(DEFAULT_ENEMY_BLOOD);
    view->SetWeapon(weaponType);
    // The used point leaves the list; once the last is gone, the check at the top refuses further
    // enemies until GetSpawnPoint runs again.
    std::erase_if(SpawnPointList, [&](const NodeRef& n) { return n.get() == spawnTR; });
    return view;
}

// Enemies made after this call get no target from it, so it runs again when a player is created
// and when a battle starts.
void EnemyMgr::SetTarget() {
    if (!PlayerMgr::HasInstance()) return;
    PlayerItemView* player = PlayerMgr::Instance().ItemView();
    if (!player || player->State == RoleState::None) return;
    for (auto& v : enemyItemViewList) {
        if (Present(*v)) v->SetTarget(player->BodyTR.get());
    }
}

void EnemyMgr::Update() {
    // Index loop: a view's update may post messages whose handlers create views.
    for (size_t i = 0; i < enemyItemViewList.size(); ++i) {
        if (Present(*enemyItemViewList[i])) enemyItemViewList[i]->Update();
    }
    // Both calls come before the state check, so slow motion and the weapon clean-up go on outside
    // BattleState::Game too.
    UpdateBulletTime();
    DropFallenWeapons();
    if (BattleMgr::Instance().state != BattleState::Game) return;
    std::vector<engine::Vec3> positions;
    for (auto& v : enemyItemViewList) {
        if (!Fighting(*v)) continue;
        if (engine::Transform* body = v->BodyTR.get()) positions.push_back(body->position());
    }
    if (!positions.empty()) Send::SendMsg(SendType::TryShowNearEnemy, {positions});
}

void EnemyMgr::DropFallenWeapons() {
    engine::Transform* root = WeaponRoot.get();
    if (!root) return;
    for (engine::Transform* child : root->children()) {
        engine::GameObject& weapon = child->gameObject();
        if (weapon.activeSelf() && child->position().y <= ColliderProxy::HIDE_HEIGHT) weapon.scene().Destroy(&weapon);
    }
}

void EnemyMgr::FixedUpdate() {
    for (size_t i = 0; i < enemyItemViewList.size(); ++i) {
        if (Present(*enemyItemViewList[i])) enemyItemViewList[i]->FixedUpdate();
    }
}

void EnemyMgr::UpdateBulletTime() {
    // Unscaled time, because the scale set here would otherwise stretch its own timer: the 1.5 s
    // phase would last well over 10 real seconds.
    float dt = engine::Time::unscaledDeltaTime();
    if (isShowBulletTime) {
        curTime += dt;
        // With scaleAnimTime at 0.2, the scale is 0.55 after 0.1 s, reaches 0.1 at 0.2 s and is
        // held there by the clamp until 1.5 s.
        engine::Time::SetTimeScale(std::lerp(1.0f, SLOW_SCALE, std::clamp(curTime / scaleAnimTime, 0.0f, 1.0f)));
        if (curTime >= BULLET_TIME) {
            isShowBulletTime = false;
            isRecoverTime = true;
            // Recovery uses the same timer, so it restarts at zero; the block below then runs in
            // this same frame and adds dt once more.
            curTime = 0;
        }
    }
    if (isRecoverTime) {
        curTime += dt;
        engine::Time::SetTimeScale(std::lerp(SLOW_SCALE, 1.0f, std::clamp(curTime / scaleAnimTime, 0.0f, 1.0f)));
        if (curTime >= RECOVER_TIME) {
            // The ramp normally ends after 0.2 s of the 0.5; setting 1 outright covers a
            // scaleAnimTime longer than RECOVER_TIME.
            engine::Time::SetTimeScale(1);
            isRecoverTime = false;
            curTime = 0;
            Send::SendMsg(SendType::GameWin);
        }
    }
}

// Views are tried in creation order and the first owner wins. Null, or an object that no hittable
// enemy contains, gives null, and the callers then drop the hit.
EnemyItemView* EnemyMgr::FindHittable(engine::GameObject* struck) const {
    if (!struck) return nullptr;
    for (const auto& v : enemyItemViewList) {
        if (Hittable(*v) && v->IsContains(struck)) return v.get();
    }
    return nullptr;
}

EnemyItemView* EnemyMgr::GetEnemyItemView(engine::GameObject* itemGO, int damage) {
    EnemyItemView* enemy = FindHittable(itemGO);
    if (enemy) enemy->BeAtk(damage);
    return enemy;
}

std::vector<EnemyItemView*> EnemyMgr::GetActiveEnemy() const {
    std::vector<EnemyItemView*> out;
    for (const auto& v : enemyItemViewList) {
        if (Present(*v)) out.push_back(v.get());
    }
    return out;
}

engine::Transform* EnemyMgr::GetNearEnemy(engine::Transform* tr) const {
    if (!tr) return nullptr;
    engine::Transform* nearest = nullptr;
    float best = 2147483648.0f;
    for (const auto& v : enemyItemViewList) {
        engine::Transform* body = v->BodyTR.get();
        if (!Fighting(*v) || !body) continue;
        float d = engine::math::Distance(tr->position(), body->position());
        // The strict comparison keeps the enemy created first when two are equally near.
        if (d < best) {
            best = d;
            nearest = body;
        }
    }
    return nearest;
}

void EnemyMgr::OnPlayerATK(const Args& args) {
    engine::GameObject* struck = Arg<engine::GameObject*>(args, 0);
    int damage = Arg<int>(args, 1);
    if (EnemyItemView* enemy = FindHittable(struck)) enemy->BeAtk(damage);
}

void EnemyMgr::OnPlayerTrapATK(const Args& args) {
    engine::GameObject* struck = Arg<engine::GameObject*>(args, 0);
    engine::Vec3 point = Arg<engine::Vec3>(args, 1);
    int damage = Arg<int>(args, 2);
    float force = Arg<float>(args, 3);
    if (EnemyItemView* enemy = FindHittable(struck)) enemy->BeTrapAtk(point, damage, force);
}

void EnemyMgr::OnEnemyDeath(const Args&) {
    ++DeathCount;
    // With CreateCount at 3, the first two deaths return here and the third starts the slow phase
    // with its timer at zero.
    if (DeathCount < CreateCount) return;
    isShowBulletTime = true;
    isRecoverTime = false;
    curTime = 0;
}

void EnemyMgr::OnRestartGame(const Args&) {
    isShowBulletTime = isRecoverTime = false;
    curTime = 0;
    // The scale goes back to 1 before the coroutine starts, because its 0.1 s wait is in game
    // time: at scale 0.1 it would take a full real second.
    engine::Time::SetTimeScale(1);
    if (engine::Transform* root = WeaponRoot.get()) {
        engine::Scene& scene = root->gameObject().scene();
        for (engine::Transform* child : root->children()) scene.Destroy(&child->gameObject());
    }
    DeathCount = 0;
    for (size_t i = 0; i < enemyItemViewList.size(); ++i) {
        if (Present(*enemyItemViewList[i])) enemyItemViewList[i]->ClearData();
    }
    CoDelegator::Coroutine(CoClearComplete(), "CoClearComplete");
}

void EnemyMgr::OnLevelCreateComplete(const Args&) {
    // Restores the points that the previous level's enemies used up; without it InitEnmey could
    // find an empty list.
    GetSpawnPoint();
    InitEnmey();
}

void EnemyMgr::OnCreatePlayerComplete(const Args&) { SetTarget(); }

engine::Routine EnemyMgr::CoClearComplete() {
    co_await engine::WaitForSeconds{CLEAR_WAIT};
    Send::SendMsg(SendType::ClearComplete);
}

}  // namespace game
