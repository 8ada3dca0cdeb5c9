/*
 * Lets a component play sounds through the shared mixer, where its voices are grouped under a
 * unique owner id. Play keeps the handle of its voice in main_ to restart it, while one-shots are
 * tracked only by owner. Without a mixer, playing does nothing but note the silence.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <atomic>

#include "engine/assets/component_registry.h"
#include "engine/audio/audio.h"

namespace engine {
namespace {
std::atomic<uint64_t> nextSource{1};
}  // namespace

// Volume goes through its setter, so loaded values are clamped as well.
REGISTER_COMPONENT(AudioSource)
    .Field("clip", &AudioSource::clip)
    .Field("loop", &AudioSource::loop)
    .Field("playOnAwake", &AudioSource::playOnAwake)
    .Property("volume", &AudioSource::volume, &AudioSource::SetVolume);

AudioSource::AudioSource() : id_(nextSource++) {}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (Mixer* m = Audio::mixer()) m->SetOwnerVolume(id_, volume_);
}

void AudioSource::Play() {
    Mixer* m = Audio::mixer();
    if (!m) return Audio::NoteSilent();
    if (main_ != 0) m->Stop(main_);
    // Sent again before playing, since SetVolume may have run while there was no mixer.
    m->SetOwnerVolume(id_, volume_);
    main_ = m->Play(clip, id_, 1.0f, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    Mixer* m = Audio::mixer();
    if (!m) return Audio::NoteSilent();
    m->SetOwnerVolume(id_, volume_);
    m->Play(std::move(oneShot), id_, volumeScale, false);
}

// Ends one-shots too, unlike the restart in Play.
void AudioSource::Stop() {
    if (Mixer* m = Audio::mixer()) m->StopOwner(id_);
    main_ = 0;
}

bool AudioSource::isPlaying() const { return voiceCount() > 0; }

size_t AudioSource::voiceCount() const {
    Mixer* m = Audio::mixer();
    return m ? m->VoiceCount(id_) : 0;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (Mixer* m = Audio::mixer()) m->ForgetOwner(id_);
}

}  // namespace engine
