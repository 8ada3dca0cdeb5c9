/*
 * Control calls add, remove or scale entries in a voice list, and Mix reads it to produce sound.
 * An owner's volume is stored apart from its voices and looked up on each Mix, so a change reaches
 * voices already playing.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <atomic>

namespace engine {
namespace {
// Unique across mixers, so a source never mistakes a new mixer's voice for its old one.
std::atomic<Mixer::VoiceId> nextVoice{1};
}  // namespace

Mixer::VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, uint64_t owner, float gain, bool loop) {
    // Keeps null clips out of the list, since Mix uses the clip unchecked.
    if (!clip || clip->frames() == 0) return 0;
    std::lock_guard lock(mutex_);
    VoiceId id = nextVoice++;
    voices_.push_back({id, owner, std::move(clip), 0, std::max(0.0f, gain), loop});
    return id;
}

void Mixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::StopOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [owner](const Voice& v) { return v.owner == owner; });
}

void Mixer::SetOwnerVolume(uint64_t owner, float volume) {
    std::lock_guard lock(mutex_);
    // Stored even when the owner has no voices; StopOwner leaves it, ForgetOwner removes it.
    ownerVolume_[owner] = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::ForgetOwner(uint64_t owner) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [owner](const Voice& v) { return v.owner == owner; });
    ownerVolume_.erase(owner);
}

bool Mixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return voice != 0 && std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

size_t Mixer::VoiceCount() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

size_t Mixer::VoiceCount(uint64_t owner) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [owner](const Voice& v) { return v.owner == owner; }));
}

// Takes no lock: the caller must already hold mutex_, which cannot be locked twice by one thread.
float Mixer::OwnerVolume(uint64_t owner) const {
    auto it = ownerVolume_.find(owner);
    return it == ownerVolume_.end() ? 1.0f : it->second;
}

void Mixer::Mix(float* out, size_t frames) {
    constexpr size_t ch = AudioClip::kChannels;
    std::fill(out, out + frames * ch, 0.0f);
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const float gain = v.gain * OwnerVolume(v.owner);
        const std::vector<float>& s = v.clip->samples;
        const size_t total = v.clip->frames();
        // A voice at frame 90 of 100, asked for 64 frames, adds 10 and ends; a looping one wraps
        // to 0 and adds the other 54.
        for (size_t f = 0; f < frames && v.frame < total; ++f) {
            out[f * ch] += s[v.frame * ch] * gain;
            out[f * ch + 1] += s[v.frame * ch + 1] * gain;
            if (++v.frame == total && v.loop) v.frame = 0;
        }
    }
    // Looping voices have wrapped to 0 by now, so only finished ones go.
    std::erase_if(voices_, [](const Voice& v) { return v.frame >= v.clip->frames(); });
    // Clamped only after the whole sum: two samples of 0.8 give 1.6, written as 1.
    for (size_t i = 0; i < frames * ch; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
