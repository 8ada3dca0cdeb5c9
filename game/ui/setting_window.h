// The settings window: the sound and vibration switches, opened from the main menu's gear.
// Each press flips the stored switch at once, so the choice survives a restart.
#pragma once

#include "engine/scene/ref.h"
#include "game/ui/base_window_wrapper.h"

namespace engine {
class Button;
class UiImage;
}  // namespace engine

namespace game {

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
    FF_COMPONENT(SettingWindow)
public:
    void InitCtrl() override;
    void OnPreOpen() override;
    void InitMsg() override;
    void ClearMsg() override;

    // Flip "OpenMusic": the music stops or starts again at once.
    void OnBtnMusicClick();
    // Flip "OpenVirate": turning it on gives one pulse to show it works.
    void OnBtnVibrateClick();

    engine::Ref<engine::Button> btnMusic;    // "Root/music/btnSwitch"
    engine::Ref<engine::Button> btnVibrate;  // "Root/vibrate/btnSwitch"

private:
    // The switches' pictures follow the stored values.
    void Refresh();

    engine::Ref<engine::UiImage> imgMusic;
    engine::Ref<engine::UiImage> imgVibrate;
};

}  // namespace game
