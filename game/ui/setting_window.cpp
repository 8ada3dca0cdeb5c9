/*
 * Flips the stored music and vibration switches and redraws both pictures from the stored values.
 * The window keeps no copy of either setting, so SettingsMgr is the one source for what is shown.
 * Each click handler therefore stores first, then gives its feedback, then calls Refresh.
 */
#include "game/ui/setting_window.h"

#include "engine/assets/component_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"
#include "game/data/settings_mgr.h"
#include "game/data/sound_cue_mgr.h"
#include "game/ui/tool_mgr.h"
#include "game/ui/util.h"

namespace game {
namespace {

const char* SwitchSprite(bool on) { return on ? "switchOn" : "switchOff"; }

}  // namespace

void SettingWindow::InitCtrl() {
    btnMusic = Util::GetChildControl<engine::Button>(&gameObject(), "Root/music/btnSwitch");
    btnVibrate = Util::GetChildControl<engine::Button>(&gameObject(), "Root/vibrate/btnSwitch");
    // The picture is on the same node as the button, so one path serves both lookups.
    imgMusic = Util::GetChildControl<engine::UiImage>(&gameObject(), "Root/music/btnSwitch");
    imgVibrate = Util::GetChildControl<engine::UiImage>(&gameObject(), "Root/vibrate/btnSwitch");
}

// The settings are read again before opening, so the pictures match values changed since the last
// Refresh.
void SettingWindow::OnPreOpen() { Refresh(); }

void SettingWindow::InitMsg() {
    if (btnMusic) btnMusic->onClick().AddListener(engine::UiAction<>(this, &SettingWindow::OnBtnMusicClick));
    if (btnVibrate) btnVibrate->onClick().AddListener(engine::UiAction<>(this, &SettingWindow::OnBtnVibrateClick));
}

void SettingWindow::ClearMsg() {
    if (btnMusic) btnMusic->onClick().RemoveListener(engine::UiAction<>(this, &SettingWindow::OnBtnMusicClick));
    if (btnVibrate) btnVibrate->onClick().RemoveListener(engine::UiAction<>(this, &SettingWindow::OnBtnVibrateClick));
}

void SettingWindow::OnBtnMusicClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    // Stored before the calls below so that they work with the new value: from on, this stores
    // false, and Refresh then shows "switchOff".
    settings.SetOpenMusic(!settings.OpenMusic());
    SoundCueMgr::Instance().Tap();  // heard only when switched on
    SoundCueMgr::Instance().OnMusicSwitch();
    Refresh();
}

void SettingWindow::OnBtnVibrateClick() {
    SettingsMgr& settings = SettingsMgr::Instance();
    settings.SetOpenVirate(!settings.OpenVirate());
    SoundCueMgr::Instance().Tap();
    settings.PlayVibrate();  // a pulse only when switched on
    Refresh();
}

// Sets both pictures whichever switch changed; an image that was not found is skipped by
// SetSprite.
void SettingWindow::Refresh() {
    SettingsMgr& settings = SettingsMgr::Instance();
    ToolMgr::SetSprite(imgMusic.get(), SwitchSprite(settings.OpenMusic()), "UI");
    ToolMgr::SetSprite(imgVibrate.get(), SwitchSprite(settings.OpenVirate()), "UI");
}

REGISTER_COMPONENT(SettingWindow);

}  // namespace game
