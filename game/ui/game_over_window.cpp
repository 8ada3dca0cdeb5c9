/*
 * Shows the outcome that SetData is given and turns a press of the next button into a RestartGame
 * post. InitCtrl has to come first, since the other methods use the controls it finds and skip
 * missing ones.
 */
#include "game/ui/game_over_window.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/core/send.h"
#include "game/data/sound_cue_mgr.h"
#include "game/ui/tool_mgr.h"
#include "game/ui/util.h"

namespace game {

void GameOverWindow::InitCtrl() {
    txtDes = Util::GetChildControl<engine::Text>(&gameObject(), "Root/title/txtDes");
    btnNext = Util::GetChildControl<engine::Button>(&gameObject(), "Root/btnNext");
    imgFace = Util::GetChildControl<engine::UiImage>(&gameObject(), "Root/imgFace");
}

void GameOverWindow::InitMsg() {
    if (btnNext) btnNext->onClick().AddListener(engine::UiAction<>(this, &GameOverWindow::OnBtnReStartClick));
}

void GameOverWindow::ClearMsg() {
    // Names the same object and method as InitMsg, so the two must change together.
    if (btnNext) btnNext->onClick().RemoveListener(engine::UiAction<>(this, &GameOverWindow::OnBtnReStartClick));
}

void GameOverWindow::SetData(bool isSuccess) {
    if (txtDes) txtDes->SetText(isSuccess ? "YOU WIN!" : "YOU FAILED!");
    // Passing false for setNative leaves the image at its present size whichever face is loaded.
    ToolMgr::SetSprite(imgFace.get(), isSuccess ? "Success" : "Lose", "UI", false);
}

void GameOverWindow::OnBtnReStartClick() {
    SoundCueMgr::Instance().Tap();
    Send::SendMsg(SendType::RestartGame);
}

REGISTER_COMPONENT(GameOverWindow);

}  // namespace game
