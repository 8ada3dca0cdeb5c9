// The player's two switches, music and vibration, kept in the key-value store; they gate the
// sound manager and the device's vibration. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "game/core/singleton.h"

namespace game {

// The game's sound names; it has no members yet, so a value's text form is its number.
enum class SoundType : int {};

std::string ToString(SoundType type);

class SettingsMgr : public Singleton<SettingsMgr> {
public:
    static constexpr std::string_view MUSIC_KEY = "OpenMusic";
    static constexpr std::string_view VIRATE_KEY = "OpenVirate";

    // Both default to on. Each read and write goes straight to the store.
    bool OpenMusic() const;
    void SetOpenMusic(bool on);
    bool OpenVirate() const;
    void SetOpenVirate(bool on);

    // When music is on: SoundMgr plays the sound named by type's text form (as music when
    // isBGMusic). When off: nothing.
    void PlaySound(SoundType type, bool isBGMusic = false);
    // When vibration is on: one pulse of the device.
    void PlayVibrate();
};

}  // namespace game
