// audio/audio_clip: a decoded sound (from a WAV file under content/) as 32-bit float stereo
// frames at the mixer's rate. Immutable once loaded; shared through the asset cache.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AudioClip {
    static constexpr std::string_view kKind = "audio clip";
    static constexpr std::array<std::string_view, 1> kExtensions{".wav"};
    static constexpr int kSampleRate = 44100;  // frames per second
    static constexpr int kChannels = 2;        // interleaved left, right

    std::string path;            // resolved file ("Sound/hit.wav")
    std::string name;            // file stem ("hit")
    std::vector<float> samples;  // frames * kChannels values in [-1, 1]

    size_t frames() const { return samples.size() / kChannels; }
    float length() const { return static_cast<float>(frames()) / kSampleRate; }  // seconds

    // Any WAV SDL reads (PCM 8/16/32-bit, float, mono or stereo, any rate), converted.
    static std::shared_ptr<AudioClip> Decode(std::span<const uint8_t> bytes, const std::string& file);
};

}  // namespace engine
