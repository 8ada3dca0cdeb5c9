/*
 * Moves the game from one state to the next: it records the change, closes the windows of every
 * group, opens the new state's window and finally tells the sound cues. Code in lower folders
 * reaches it through the registered switcher.
 */
#include "game/root/game_state_mgr.h"

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "game/battle/battle_mgr.h"
#include "game/data/sound_cue_mgr.h"
#include "game/ui/battle_window.h"
#include "game/ui/game_over_window.h"
#include "game/ui/loading_window.h"
#include "game/ui/main_window.h"
#include "game/ui/window_mgr.h"

namespace game {
namespace {

// Lower folders switch through game/core's seam; this is the machine behind it.
[[maybe_unused]] const GameStateSwitcher kStateMachine([](GameState state) {
    GameStateMgr::Instance().SwitchState(state);
});

}  // namespace

void GameStateMgr::SwitchState(GameState state) {
    if (state == curState) engine::Log::Error("The Same State, Please Check Code");
    // Saved before curState is overwritten, since the trace below needs both ends of the change.
    preState = curState;
    curState = state;
    engine::Trace::Write("state", {{"from", GameStateName(preState)}, {"to", GameStateName(curState)}});
    WindowMgr& windows = WindowMgr::Instance();
    // Runs before the switch below, or the newly opened window would be closed too.
    for (int group = 0; group < kWindowGroups; ++group) windows.CloseGroupWindow(group);
    switch (state) {
        case GameState::None: break;
        case GameState::Loading: windows.OpenWindow<LoadingWindow>(); break;
        case GameState::Main: windows.OpenWindow<MainWindow>(); break;
        case GameState::Battle:
            windows.OpenWindow<BattleWindow>();
            // Starts only after its window has been opened.
            BattleMgr::Instance().StartBattle();
            break;
        case GameState::GameOver: windows.OpenWindow<GameOverWindow>(); break;
        // An undefined state is still stored and passed to the sound cues, but no window opens for
        // it.
        default: engine::Log::Error("Undefined:" + GameStateName(state)); break;
    }
    SoundCueMgr::Instance().OnGameState(state);
}

}  // namespace game
