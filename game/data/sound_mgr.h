// Plays background music and one-shot sounds loaded by name from "Sound/", with a per-sound
// repeat guard in game time. A singleton scene component on the entry object. Every sound and
// music it starts writes a "sound" trace line, whether or not an output device listens.
#pragma once

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "game/core/singleton_mono.h"

namespace game {

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
    FF_COMPONENT(SoundMgr)
public:
    engine::Ref<engine::AudioSource> bgSource;     // on child "musicBg", looping
    engine::Ref<engine::AudioSource> soundSource;  // on child "soundGo", one-shots
    // Game time (seconds) at which each sound was last played.
    std::map<std::string, float> playRecord;
    // Least game seconds between two plays of the same sound.
    float playCD = 0.1f;

    // Creates the two source objects.
    void Start() override;

    // Loads "Sound/" + _name and loops it on bgSource from the start; a missing clip changes nothing.
    void PlayMusic(const std::string& _name);
    // Plays "Sound/" + _name once on soundSource (overlapping allowed) unless the same name
    // played less than playCD ago; a skipped request leaves the record alone.
    void PlaySound(const std::string& _name);
    // Stops the music; the next PlayMusic starts it again.
    void StopMusic();
    // Seconds of the current music clip; 0 without one.
    float GetMusicLength() const;
    // Volume of the music or of the sounds: vol, or 0 when close.
    void SetMusicVol(float vol, bool close);
    void SetSoundVo(float vol, bool close);

private:
    // The sources normally exist from Start on; a request made earlier creates them.
    void EnsureSources();
};

}  // namespace game
