/*
 * Turns pointer events on the play area into bus messages that carry the event unchanged, and
 * switches the win effect on when GameWin arrives. InitCtrl must have run before InitMsg, because
 * the listeners attach to the trigger it finds; without a trigger, Util skips the pointer
 * listeners and only GameWin is heard. InitMsg and ClearMsg mirror each other.
 */
#include "game/ui/battle_window.h"

#include <string>

#include "engine/assets/component_registry.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "game/battle/level_mgr.h"
#include "game/core/send.h"
#include "game/ui/util.h"

namespace game {

using engine::PointerAction;
using engine::PointerEventKind;

void BattleWindow::InitCtrl() {
    txtLevel = Util::GetChildControl<engine::Text>(&gameObject(), "Root/txtLevel");
    imgCtrl = Util::GetChildControl<engine::EventTrigger>(&gameObject(), "Root/imgCtrl");
    EffetWin = Util::GetChildControl<engine::GameObject>(&gameObject(), "Root/Effect_Win");
}

void BattleWindow::OnPreOpen() {
    // The effect stays active after a win, so a reopened window would still show it without this
    // reset.
    if (EffetWin) EffetWin->SetActive(false);
    if (txtLevel) txtLevel->SetText("Level " + std::to_string(LevelMgr::Instance().LogLevel()));
}

void BattleWindow::InitMsg() {
    Util::AddListener(imgCtrl.get(), PointerEventKind::Drag, PointerAction(this, &BattleWindow::OnDrag));
    Util::AddListener(imgCtrl.get(), PointerEventKind::Up, PointerAction(this, &BattleWindow::OnPointUp));
    Util::AddListener(imgCtrl.get(), PointerEventKind::Down, PointerAction(this, &BattleWindow::OnPointDown));
    Send::RegisterMsg(SendType::GameWin, Listen(this, &BattleWindow::OnGameWin));
}

void BattleWindow::ClearMsg() {
    // Each removal names the same event kind and handler as its InitMsg counterpart; a handler
    // added there needs its line here too, or it stays attached after clearing.
    Util::RemoveListener(imgCtrl.get(), PointerEventKind::Drag, PointerAction(this, &BattleWindow::OnDrag));
    Util::RemoveListener(imgCtrl.get(), PointerEventKind::Up, PointerAction(this, &BattleWindow::OnPointUp));
    Util::RemoveListener(imgCtrl.get(), PointerEventKind::Down, PointerAction(this, &BattleWindow::OnPointDown));
    Send::UnregisterMsg(SendType::GameWin, Listen(this, &BattleWindow::OnGameWin));
}

void BattleWindow::OnClose() {
    Send::SendMsg(SendType::HideLine);
    BaseWindow::OnClose();
}

void BattleWindow::OnPointDown(const engine::PointerEventData& event) { Send::SendMsg(SendType::CtrlDown, {event}); }

void BattleWindow::OnPointUp(const engine::PointerEventData& event) { Send::SendMsg(SendType::CtrlUp, {event}); }

void BattleWindow::OnDrag(const engine::PointerEventData& event) { Send::SendMsg(SendType::CtrlDrag, {event}); }

void BattleWindow::OnGameWin(const Args&) {
    // Nothing here switches the effect off again; that waits for the next OnPreOpen.
    if (EffetWin) EffetWin->SetActive(true);
}

REGISTER_COMPONENT(BattleWindow);

}  // namespace game
