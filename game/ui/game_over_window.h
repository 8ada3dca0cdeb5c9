// The outcome screen: "YOU WIN!" or "YOU FAILED!" with a face, and the button that restarts.
#pragma once

#include "engine/scene/ref.h"
#include "game/ui/base_window_wrapper.h"

namespace engine {
class Button;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class GameOverWindow : public BaseWindowWrapper<GameOverWindow> {
    FF_COMPONENT(GameOverWindow)
public:
    void InitCtrl() override;
    void InitMsg() override;
    void ClearMsg() override;

    // The outcome's text and face (sprite "Success" or "Lose" of pack "UI").
    void SetData(bool isSuccess);
    // Posts RestartGame; the window stays until the rebuilt level opens the main window.
    void OnBtnReStartClick();

    engine::Ref<engine::Text> txtDes;
    engine::Ref<engine::Button> btnNext;
    engine::Ref<engine::UiImage> imgFace;
};

}  // namespace game
