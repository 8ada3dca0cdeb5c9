/*
 * Connects the fighter to the battle: it builds the character, forwards frame and physics ticks to
 * its view, and answers the game's messages. Init fetches the recognizer and the camera, makes the
 * first character and only then registers the handlers, which ClearMsg removes again. The handlers
 * share itemView, which they test for null, and the CanMove, ctrlDown and moveContinus flags,
 * which the drag code reads or sets as well. Results leave as further messages, such as GameLoss
 * after a death or the arrow angles for enemies outside the screen.
 */
#include "game/player/player_mgr.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene.h"
#include "engine/ui/pointer_event.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/core/send.h"
#include "game/data/object_pool.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/recognizer_component.h"
#include "game/ui/bonus_type.h"

namespace game {

PlayerMgr::PlayerMgr() = default;
PlayerMgr::~PlayerMgr() = default;

void PlayerMgr::Init() {
    ObjectPool& pool = ObjectPool::Instance();
    try {
        // GetObj may throw a runtime_error; it is caught here so that a battle can still start
        // without shape recognition.
        engine::GameObject* go = pool.GetObj("Env", "Recognizer", pool.PoolTrans(), false);
        recognizer = go->GetComponent<Recognizer>();
        if (!recognizer) engine::Log::Error("PlayerMgr: Env/Recognizer has no Recognizer; strokes cast no skill");
    } catch (const std::runtime_error&) {
        engine::Log::Error("PlayerMgr: no recognizer; strokes cast no skill");
    }
    FindCamera();
    // The character comes before InitMsg, so the first message handled already finds a bound view.
    CreateView();
    InitMsg();
}

void PlayerMgr::FindCamera() {
    for (engine::Camera* c : engine::Scene::Current().FindObjectsOfType<engine::Camera>()) {
        if (c->gameObject().CompareTag("UICamera")) {
            camera = c;
            return;
        }
    }
    engine::Log::Error("PlayerMgr: no camera tagged \"UICamera\"; strokes cannot reach the drawing surface");
}

void PlayerMgr::InitMsg() {
    Send::RegisterMsg(SendType::CtrlUp, Listen(this, &PlayerMgr::OnCtrlUp));
    Send::RegisterMsg(SendType::HideLine, Listen(this, &PlayerMgr::OnHideLine));
    Send::RegisterMsg(SendType::CtrlDown, Listen(this, &PlayerMgr::OnCtrlDown));
    Send::RegisterMsg(SendType::CtrlDrag, Listen(this, &PlayerMgr::OnCtrlDrag));
    Send::RegisterMsg(SendType::EnemyATK, Listen(this, &PlayerMgr::OnEnemyATK));
    Send::RegisterMsg(SendType::SkillStart, Listen(this, &PlayerMgr::OnSkillStart));
    Send::RegisterMsg(SendType::SkillComplete, Listen(this, &PlayerMgr::OnSkillComplete));
    Send::RegisterMsg(SendType::RestartGame, Listen(this, &PlayerMgr::OnRestartGame));
    Send::RegisterMsg(SendType::PlayerDeath, Listen(this, &PlayerMgr::OnPlayerDeath));
    Send::RegisterMsg(SendType::TryShowNearEnemy, Listen(this, &PlayerMgr::OnShowNearEnemy));
    Send::RegisterMsg(SendType::BeforeBattleBonus, Listen(this, &PlayerMgr::OnBeforeBattleBonus));
    Send::RegisterMsg(SendType::PlayerMoveComplete, Listen(this, &PlayerMgr::OnPlayerMoveComplete));
    Send::RegisterMsg(SendType::LevelCreateComplete, Listen(this, &PlayerMgr::OnLevelCreateComplete));
}

// Must stay the mirror image of InitMsg: a handler registered there and not listed here would
// remain registered with a pointer to this manager after Clear.
void PlayerMgr::ClearMsg() {
    Send::UnregisterMsg(SendType::CtrlUp, Listen(this, &PlayerMgr::OnCtrlUp));
    Send::UnregisterMsg(SendType::HideLine, Listen(this, &PlayerMgr::OnHideLine));
    Send::UnregisterMsg(SendType::CtrlDown, Listen(this, &PlayerMgr::OnCtrlDown));
    Send::UnregisterMsg(SendType::CtrlDrag, Listen(this, &PlayerMgr::OnCtrlDrag));
    Send::UnregisterMsg(SendType::EnemyATK, Listen(this, &PlayerMgr::OnEnemyATK));
    Send::UnregisterMsg(SendType::SkillStart, Listen(this, &PlayerMgr::OnSkillStart));
    Send::UnregisterMsg(SendType::SkillComplete, Listen(this, &PlayerMgr::OnSkillComplete));
    Send::UnregisterMsg(SendType::RestartGame, Listen(this, &PlayerMgr::OnRestartGame));
    Send::UnregisterMsg(SendType::PlayerDeath, Listen(this, &PlayerMgr::OnPlayerDeath));
    Send::UnregisterMsg(SendType::TryShowNearEnemy, Listen(this, &PlayerMgr::OnShowNearEnemy));
    Send::UnregisterMsg(SendType::BeforeBattleBonus, Listen(this, &PlayerMgr::OnBeforeBattleBonus));
    Send::UnregisterMsg(SendType::PlayerMoveComplete, Listen(this, &PlayerMgr::OnPlayerMoveComplete));
    Send::UnregisterMsg(SendType::LevelCreateComplete, Listen(this, &PlayerMgr::OnLevelCreateComplete));
}

void PlayerMgr::StartBattle() {
    IsPlayerMove = false;
    GetATKTarget();
}

void PlayerMgr::Update() {
    BattleState state = BattleMgr::Instance().state;
    if (state != BattleState::Game && state != BattleState::GameOver) return;
    // Only the character is skipped in state None; the lines below are still updated, so a
    // released stroke goes on fading.
    if (itemView && itemView->State != RoleState::None) itemView->Update();
    // Runs over every line ever made, because a released line is no longer reachable through the
    // line pointer.
    for (auto& l : lineProxyList) l->Update();
}

void PlayerMgr::FixedUpdate() {
    if (itemView) itemView->FixedUpdate();
}

// Runs once from Init and again on each LevelCreateComplete. The PlayerItemView object is made
// only the first time and bound to a newly fetched character after that, so a pointer from
// ItemView() stays valid while the character behind it changes.
void PlayerMgr::CreateView() {
    ObjectPool& pool = ObjectPool::Instance();
    engine::GameObject* go = pool.GetObj("Role", "Player", pool.PoolTrans(), false);
    engine::Transform* spawn = LevelMgr::Instance().PlayerPointTR();
    if (spawn) go->transform().SetParent(spawn);
    else engine::Log::Error("PlayerMgr: the level has no player spawn point; the fighter stays where it was made");
    if (!itemView) itemView = std::make_unique<PlayerItemView>();
    itemView->Init(go);
    itemView->SetData(spawn);
    itemView->SetBlood(DEFAULT_PLAYER_BLOOD);
    // Sent last, so that listeners find the view bound to its character and its blood already set.
    Send::SendMsg(SendType::CreatePlayerComplete);
}

// Scans the enemy list once for the smallest distance to the player. Enemies that are not in Move,
// DrawMove or ATK are passed over, as are those without a body. With distances 5, 3 and 3 the
// first enemy at 3 wins, since a tie does not replace it; one at 9999 or beyond is never chosen.
void PlayerMgr::GetATKTarget() {
    if (!itemView) return;
    engine::Transform* me = itemView->BodyTR.get();
    PlayerItemView* nearest = nullptr;
    float best = 9999;
    for (const auto& enemy : EnemyMgr::Instance().EnemyItemViewList()) {
        if (!me) break;
        RoleState s = enemy->State;
        if (s != RoleState::Move && s != RoleState::DrawMove && s != RoleState::ATK) continue;
        engine::Transform* body = enemy->BodyTR.get();
        if (!body) continue;
        float d = engine::math::Distance(body->position(), me->position());
        if (d < best) {
            best = d;
            nearest = enemy.get();
        }
    }
    // Null is passed on too, so a target from an earlier search does not linger when no enemy
    // qualifies.
    itemView->SetTarget(nearest ? nearest->BodyTR.get() : nullptr);
}

float PlayerMgr::GetAngle(const engine::Vec3& a, const engine::Vec3& b, const engine::Vec3& pos) {
    engine::Vec3 u = a - pos, v = b - pos;
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // yields NaN; the clamp prevents that.
    float cos = std::clamp(glm::dot(engine::math::Normalized(u), engine::math::Normalized(v)), -1.0f, 1.0f);
    float angle = std::acos(cos) * 57.29578f;
    // The y of the cross product gives the side. With a one unit along +z and b one unit along +x
    // from pos, the cross product is (0, 1, 0), so the result is -90. A point straight behind has
    // y = 0 and gives +180.
    return glm::cross(u, v).y > 0 ? -angle : angle;
}

void PlayerMgr::OnEnemyATK(const Args& args) {
    int damage = Arg<int>(args, 0);
    if (itemView) itemView->BeAtk(damage);
}

// While CanMove is false, DragStep still extends the line and the gesture but does not fling the
// glove.
void PlayerMgr::OnSkillStart(const Args&) { CanMove = false; }

void PlayerMgr::OnSkillComplete(const Args&) { CanMove = true; }

// Returns the stroke state to empty but leaves ctrlDown as it is. If the finger is still down, the
// next drag sample finds data.lines empty and starts a new stroke through CheckDown. The line
// objects stay in lineProxyList for reuse.
void PlayerMgr::OnRestartGame(const Args&) {
    IsPlayerMove = false;
    CanMove = true;
    for (auto& l : lineProxyList) l->ClearData();
    line = nullptr;
    data.lines.clear();
    linePosList.clear();
    if (itemView) itemView->ClearData();
}

void PlayerMgr::OnPlayerDeath(const Args&) { Send::SendMsg(SendType::GameLoss); }

// Answers with a message of the same name as the request's counterpart, ShowNearEnemy, holding one
// angle per off-screen enemy. It is sent even when there is no body or nothing to show, so the
// listener then receives an empty list.
void PlayerMgr::OnShowNearEnemy(const Args& args) {
    std::vector<engine::Vec3> enemies = Arg<std::vector<engine::Vec3>>(args, 0);
    std::vector<float> angles;
    engine::Transform* body = itemView ? itemView->BodyTR.get() : nullptr;
    if (body) {
        engine::Vec3 playerPos = body->position();
        // Nearest first, so that the MAX_ARROWS limit drops the farthest enemies.
        std::sort(enemies.begin(), enemies.end(), [&](const engine::Vec3& x, const engine::Vec3& y) {
            return engine::math::Distance(x, playerPos) < engine::math::Distance(y, playerPos);
        });
        engine::Camera* battleCamera = engine::Camera::main();
        float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        for (const engine::Vec3& enemy : enemies) {
            if (angles.size() >= MAX_ARROWS) break;
            // Without a main camera the screen test is skipped and every enemy counts as off
            // screen.
            if (battleCamera) {
                engine::Vec3 s = battleCamera->WorldToScreenPoint(enemy);
                if (s.x > 0 && s.x < w && s.y > 0 && s.y < h) continue;
            }
            // Angles are measured from world +z, not from the direction the player faces.
            angles.push_back(GetAngle(playerPos + engine::Vec3(0, 0, 1), enemy, playerPos));
        }
    }
    Send::SendMsg(SendType::ShowNearEnemy, {angles});
}

void PlayerMgr::OnBeforeBattleBonus(const Args& args) {
    BonusType bonus = Arg<BonusType>(args, 0);
    engine::Log::Info("bonusType " + BonusTypeName(bonus));
    if (itemView) itemView->SetBonusEffect(bonus);
}

// Lets a finger that stays down after a move carry on in the direction of its last drag step.
// Clearing moveContinus limits this to once per touch-down; CheckDown arms it again.
void PlayerMgr::OnPlayerMoveComplete(const Args&) {
    if (!ctrlDown || !moveContinus) return;
    if (itemView) itemView->MoveContinus({lastMovePos.x, lastMovePos.y});
    moveContinus = false;
}

void PlayerMgr::OnLevelCreateComplete(const Args&) { CreateView(); }

}  // namespace game
