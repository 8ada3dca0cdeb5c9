// audio/mixer: the voices being played (a clip, a position, a gain, looping or not) and the sum
// of them into interleaved stereo float frames. Control calls come from the main thread, Mix
// from the audio device's thread; a lock guards the voices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

class Mixer {
public:
    using VoiceId = uint64_t;  // 0 is no voice

    // Starts clip from its first frame; gain multiplies the owner's volume.
    VoiceId Play(std::shared_ptr<const AudioClip> clip, uint64_t owner, float gain, bool loop);
    void Stop(VoiceId voice);
    void StopOwner(uint64_t owner);
    // Volume of every voice of owner, now and later (0..1).
    void SetOwnerVolume(uint64_t owner, float volume);
    void ForgetOwner(uint64_t owner);

    bool IsPlaying(VoiceId voice) const;
    size_t VoiceCount() const;
    size_t VoiceCount(uint64_t owner) const;

    // Overwrites frames stereo frames at out with the sum of the voices (clamped to [-1, 1])
    // and moves each voice on; ended voices are dropped.
    void Mix(float* out, size_t frames);

private:
    struct Voice {
        VoiceId id;
        uint64_t owner;
        std::shared_ptr<const AudioClip> clip;
        size_t frame;
        float gain;
        bool loop;
    };
    float OwnerVolume(uint64_t owner) const;

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::unordered_map<uint64_t, float> ownerVolume_;
};

}  // namespace engine
