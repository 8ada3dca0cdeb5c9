// The battle screen: turns touches on the play area into CtrlDown, CtrlDrag and CtrlUp posts,
// shows "Level N" and, on a win, the win effect.
#pragma once

#include "engine/scene/ref.h"
#include "engine/ui/pointer_event.h"
#include "game/core/broadcast.h"
#include "game/ui/base_window_wrapper.h"

namespace engine {
class EventTrigger;
class Text;
}  // namespace engine

namespace game {

class BattleWindow : public BaseWindowWrapper<BattleWindow> {
    FF_COMPONENT(BattleWindow)
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;
    // Posts HideLine, then hides the window.
    void OnClose() override;

    // Each posts its message with [0]: the pointer event (engine::PointerEventData) as received.
    void OnPointDown(const engine::PointerEventData& event);
    void OnPointUp(const engine::PointerEventData& event);
    void OnDrag(const engine::PointerEventData& event);
    void OnGameWin(const Args& args);

    engine::Ref<engine::Text> txtLevel;
    engine::Ref<engine::EventTrigger> imgCtrl;  // covers the play area
    engine::Ref<engine::GameObject> EffetWin;
};

}  // namespace game
