/*
 * Gates sound and vibration behind two stored switches. The music switch covers one-shot sounds as
 * well as music, and nothing is cached here, so a changed switch counts from the next request but
 * does not stop music already playing.
 */
#include "game/data/settings_mgr.h"

#include "engine/audio/haptics.h"
#include "engine/core/trace.h"
#include "game/data/local_save.h"
#include "game/data/sound_mgr.h"

namespace game {

// This text is also the clip name that SoundMgr loads.
std::string ToString(SoundType type) { return engine::EnumNameOrNumber(type); }

bool SettingsMgr::OpenMusic() const { return LocalSave::GetBool(MUSIC_KEY, true); }
void SettingsMgr::SetOpenMusic(bool on) { LocalSave::SetBool(MUSIC_KEY, on); }
bool SettingsMgr::OpenVirate() const { return LocalSave::GetBool(VIRATE_KEY, true); }
void SettingsMgr::SetOpenVirate(bool on) { LocalSave::SetBool(VIRATE_KEY, on); }

void SettingsMgr::PlaySound(SoundType type, bool isBGMusic) {
    if (!OpenMusic()) return;
    if (isBGMusic) SoundMgr::Instance()->PlayMusic(ToString(type));
    else SoundMgr::Instance()->PlaySound(ToString(type));
}

void SettingsMgr::StopMusic() {
    // With no sound manager there is nothing to stop.
    if (SoundMgr* mgr = SoundMgr::Instance()) mgr->StopMusic();
}

void SettingsMgr::PlayVibrate() {
    if (!OpenVirate()) return;
    engine::Trace::Write("vibrate");
    engine::Haptics::Vibrate();
}

}  // namespace game
