/*
 * Brings the game up and then drives it. The creation step equips the object with its helper
 * components, and the start step launches a routine that loads reference data, preloads battle
 * assets, initialises the managers and enters the main state. Meanwhile the per-frame and physics
 * hooks pass their ticks on to the managers, mostly gated by the battle state.
 */
#include "game/root/launch.h"

#include "engine/assets/component_registry.h"
#include "game/battle/battle_mgr.h"
#include "game/battle/camera_mgr.h"
#include "game/battle/level_mgr.h"
#include "game/core/co_delegator.h"
#include "game/root/game_state_mgr.h"
#include "game/root/preload.h"
#include "game/data/ref_data_mgr.h"
#include "game/enemy/enemy_mgr.h"
#include "game/data/sound_cue_mgr.h"
#include "game/data/sound_mgr.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/progression/currency_mgr.h"
#include "game/projectile/bullet_mgr.h"

namespace game {

REGISTER_COMPONENT(Launch);

void Launch::Awake() {
    engine::Log::Info(" Launch Awake Begin......");
    if (!gameObject().GetComponent<CoDelegator>()) gameObject().AddComponent<CoDelegator>();
    if (!gameObject().GetComponent<SoundMgr>()) gameObject().AddComponent<SoundMgr>();
    // The object carries the coroutine runner and the sound component, so it has to outlive a
    // scene change.
    scene().DontDestroyOnLoad(&gameObject());
}

void Launch::Start() { CoDelegator::Coroutine(CoStartUp(), "CoStartUp"); }

engine::Routine Launch::CoStartUp() {
    RefDataMgr::Instance().InitBasic();
    // Entered before the long load below is awaited, so the loading window is already up
    // meanwhile.
    GameStateMgr::Instance().SwitchState(GameState::Loading);
    co_await CoDelegator::Coroutine(RefDataMgr::Instance().Init(), "RefDataMgr.Init");
    // Behind the loading window: a clip decoded or a template parsed at its first use would
    // stall that frame of the battle.
    PreloadBattleAssets();
    InitLogic();
}

void Launch::InitLogic() {
    LevelMgr::Instance().Init();
    BattleMgr::Instance().Init();
    CameraMgr::Instance().Init();
    CurrencyMgr::Instance().Init();
    EnemyMgr::Instance().Init();
    PlayerMgr::Instance().Init();
    SoundCueMgr::Instance().Init();
    BulletMgr::Instance().Init();
    // Comes last, so the main state is entered only after each manager above has had its Init.
    GameStateMgr::Instance().SwitchState(GameState::Main);
}

void Launch::Update() {
    PlayerMgr::Instance().Update();
    BattleMgr& battle = BattleMgr::Instance();
    // The player manager above is updated in every battle state. The state is read after it, so a
    // change made there counts in this same frame.
    if (battle.state != BattleState::Game) return;
    EnemyMgr::Instance().Update();
    BulletMgr::Instance().Update();
    CameraMgr::Instance().Update();
    battle.Update();
}

void Launch::FixedUpdate() {
    BattleState state = BattleMgr::Instance().state;
    // Physics steps go on in GameOver, although Update already stops the enemies and the camera
    // there.
    if (state != BattleState::Game && state != BattleState::GameOver) return;
    if (PlayerItemView* view = PlayerMgr::Instance().ItemView()) view->FixedUpdate();
    EnemyMgr::Instance().FixedUpdate();
    CameraMgr::Instance().FixedUpdate();
}

}  // namespace game
