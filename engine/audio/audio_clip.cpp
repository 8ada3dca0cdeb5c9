/*
 * Decodes WAV bytes with SDL and converts them to the mixer's format, interleaved float stereo at
 * a fixed rate. Decode loads and names the clip, and Convert fills its samples or gives a reason,
 * which Decode logs before returning null.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/assets/asset_path.h"
#include "engine/core/log.h"

namespace engine {
namespace {

bool Convert(const SDL_AudioSpec& spec, const Uint8* data, Uint32 length, std::vector<float>& out, std::string& why) {
    if (length == 0) {  // a sound of no length: nothing to convert, and no buffer to copy through
        out.clear();
        return true;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, AudioClip::kChannels,
                          AudioClip::kSampleRate) < 0) {
        why = SDL_GetError();
        return false;
    }
    // SDL converts in place and may need len_mult times the input size, which has to fit an int:
    // with len_mult 8, up to 268435455 bytes pass.
    if (length > static_cast<Uint32>(INT_MAX / std::max(1, cvt.len_mult))) {
        why = "too long";
        return false;
    }
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        why = SDL_GetError();
        return false;
    }
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    // Rounds down to whole frames: 20 bytes are 5 floats, 5 / 2 gives 2 frames, so 4 floats are
    // kept.
    out.resize(bytes / sizeof(float) / AudioClip::kChannels * AudioClip::kChannels);
    // Less than one output frame leaves nothing to copy, and an empty vector no storage.
    if (!out.empty()) std::memcpy(out.data(), buffer.data(), out.size() * sizeof(float));
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, const std::string& file) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
        Log::Error(file + ": not a readable WAV file (empty or too large)");
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw itself, on failure too.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
        Log::Error(file + ": not a readable WAV file (" + SDL_GetError() + ")");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path = file;
    clip->name = std::string(asset_path::Stem(file));
    std::string why;
    bool ok = Convert(spec, data, length, clip->samples, why);
    // Convert has made its own copy, so SDL's buffer is freed here for both outcomes.
    SDL_FreeWAV(data);
    if (!ok) {
        Log::Error(file + ": cannot convert the sound (" + why + ")");
        return nullptr;
    }
    return clip;
}

}  // namespace engine
