// The player's two switches, music and vibration, kept in the key-value store; they gate the
// sound manager and the device's vibration. Main thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/enum_text.h"
#include "game/core/singleton.h"

namespace game {

// The game's sounds; a value's name is its clip's name under "Sound/" (tools/sound_synth.h
// makes them). Variants of one sound are numbered from 1.
enum class SoundType : int {
    Whoosh_1 = 1,  // the glove's fling, slow to fast
    Whoosh_2,
    Whoosh_3,
    Punch_1,  // a fist landing
    Punch_2,
    Punch_3,
    WeaponHit_1,  // a weapon or a trap's iron landing
    WeaponHit_2,
    KnockOut,
    WeaponBreak,
    PickUp,
    Gunshot,
    Arrow,
    Cannon,
    TrapHammer,
    TrapSpikes,
    SkillCircle,
    SkillTriangle,
    SkillTriangleDown,
    Win,
    Loss,
    Tap,
    MusicMenu,
    MusicBattle,
};

}  // namespace game

template <>
struct engine::EnumText<game::SoundType> {
    static constexpr std::string_view kName = "SoundType";
    static constexpr std::array<std::pair<game::SoundType, std::string_view>, 24> kValues{{
        {game::SoundType::Whoosh_1, "Whoosh_1"},
        {game::SoundType::Whoosh_2, "Whoosh_2"},
        {game::SoundType::Whoosh_3, "Whoosh_3"},
        {game::SoundType::Punch_1, "Punch_1"},
        {game::SoundType::Punch_2, "Punch_2"},
        {game::SoundType::Punch_3, "Punch_3"},
        {game::SoundType::WeaponHit_1, "WeaponHit_1"},
        {game::SoundType::WeaponHit_2, "WeaponHit_2"},
        {game::SoundType::KnockOut, "KnockOut"},
        {game::SoundType::WeaponBreak, "WeaponBreak"},
        {game::SoundType::PickUp, "PickUp"},
        {game::SoundType::Gunshot, "Gunshot"},
        {game::SoundType::Arrow, "Arrow"},
        {game::SoundType::Cannon, "Cannon"},
        {game::SoundType::TrapHammer, "TrapHammer"},
        {game::SoundType::TrapSpikes, "TrapSpikes"},
        {game::SoundType::SkillCircle, "SkillCircle"},
        {game::SoundType::SkillTriangle, "SkillTriangle"},
        {game::SoundType::SkillTriangleDown, "SkillTriangleDown"},
        {game::SoundType::Win, "Win"},
        {game::SoundType::Loss, "Loss"},
        {game::SoundType::Tap, "Tap"},
        {game::SoundType::MusicMenu, "MusicMenu"},
        {game::SoundType::MusicBattle, "MusicBattle"},
    }};
};

namespace game {

// The value's name, or its decimal text when it has none.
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
    // Stops the music whatever the switch says (turning music off silences what plays).
    void StopMusic();
    // When vibration is on: one pulse of the device, and a "vibrate" trace line.
    void PlayVibrate();
};

}  // namespace game
