// audio/audio_source: a component that plays clips through the mixer: one main clip (Play,
// looping or not) and any number of overlapping one-shots. Silent and inert while the audio
// output is off. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/scene/component.h"

namespace engine {

class AudioSource : public Component {
    FF_COMPONENT(AudioSource)
public:
    AudioSource();

    std::shared_ptr<const AudioClip> clip;  // what Play plays
    bool loop = false;                      // Play repeats the clip until stopped
    bool playOnAwake = false;               // Play when enabled

    float volume() const { return volume_; }
    // 0..1; applies at once to everything this source is playing.
    void SetVolume(float volume);

    // Restarts clip from the start (the previous Play voice stops; one-shots go on).
    void Play();
    // Plays another clip once over whatever is playing, at volume × volumeScale.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the main clip and every one-shot.
    void Stop();
    // Whether anything this source started is still sounding (always false while output is off).
    bool isPlaying() const;
    // Voices of this source in the mixer (main and one-shots); 0 while output is off.
    size_t voiceCount() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    uint64_t id_;
    Mixer::VoiceId main_ = 0;
    float volume_ = 1.0f;
};

}  // namespace engine
