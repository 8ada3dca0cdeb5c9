// Feeds arbitrary bytes to the sound and image decoders and to the text layouter. The first
// byte picks the decoder and, for text, the size, wrap, anchor and box width.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/render/font.h"
#include "engine/render/image.h"
#include "engine/render/text_layout.h"
#include "engine/render/utf8.h"

namespace {

// Decodes the bytes as PNG and flips what loads. Empty images leave early, because width - 1 and
// height - 1 would be no valid pixel.
void Image(std::span<const uint8_t> bytes) {
    auto image = engine::DecodePng(bytes, "fuzz.png");
    if (!image || image->Empty()) return;
    // Reads the last pixel, which lies outside the buffer if the decoder stored less than the
    // stated size.
    image->Pixel(image->width - 1, image->height - 1);
    engine::FlipVertically(*image);
}

void Text(uint8_t pick, std::string_view text) {
    // Static, so the font library is built once and not for each input.
    static const engine::FontLibrary fonts;
    std::vector<char32_t> codepoints;
    engine::DecodeUtf8(text, codepoints);
    engine::TextStyle style;
    // Sizes run from 1 to 40. A pick of 8 gives size 3, wrapping on, anchor 0 and a box 56 wide; a
    // pick of 200 gives a box of zero width.
    style.fontSize = 1.0f + static_cast<float>((pick / 3) % 40);
    style.wrap = (pick & 8) != 0;
    style.anchor = static_cast<engine::TextAnchor>((pick / 16) % 9);
    engine::TextLayouter layouter(fonts);
    engine::TextLayout layout;
    layouter.Layout(text, engine::RectF{0, 0, static_cast<float>((pick * 7) % 200), 100}, style, layout);
    layouter.Measure(text, style);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    // One byte for the choice and at least one for the decoder.
    if (size < 2) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 3) {
        case 0: Image(rest); break;
        case 1: engine::AudioClip::Decode(rest, "fuzz.wav"); break;
        default: Text(data[0], std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size())); break;
    }
    return 0;
}
