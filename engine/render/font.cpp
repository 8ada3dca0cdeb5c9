/*
 * Loads TrueType fonts through stb_truetype, measures and rasterises their glyphs, and picks a
 * font for each character. FontLibrary takes the first regular and bold candidates that load, then
 * every fallback that loads, and refers to them by their index in fonts_. Resolve() tries the
 * styled font first and the fallbacks in order, and caches the answer. The glyph index it returns
 * has meaning only together with the font returned beside it.
 */
#include "engine/render/font.h"

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

// info keeps a pointer into bytes rather than a copy, so bytes must neither change nor be freed
// while the font is in use.
struct Font::Impl {
    std::vector<uint8_t> bytes;
    stbtt_fontinfo info{};
};

// Defined here because destroying impl_ needs the complete Impl type.
Font::~Font() = default;

std::unique_ptr<Font> Font::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;  // callers try the next candidate and report all of them
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(std::move(bytes), path);
}

std::unique_ptr<Font> Font::FromBytes(std::vector<uint8_t> bytes, std::string name) {
    std::unique_ptr<Font> font(new Font());
    font->impl_ = std::make_unique<Impl>();
    // The bytes move to their final place before stbtt_InitFont records their address.
    font->impl_->bytes = std::move(bytes);
    font->name_ = std::move(name);
    const unsigned char* data = font->impl_->bytes.data();
    // The size check keeps the header read within the buffer. Index 0 picks the first font of a
    // .ttc collection, and a negative offset marks data that is not a font.
    int offset = font->impl_->bytes.size() >= 12 ? stbtt_GetFontOffsetForIndex(data, 0) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, data, offset)) {
        Log::Error("text: " + font->name_ + ": not a TrueType font");
        return nullptr;
    }
    return font;
}

int Font::GlyphIndex(char32_t codepoint) const {
    // Returns 0 when the font lacks the character; Resolve() relies on that to move on.
    return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
}

// Factor from font units to pixels, with pixelSize as the em height: a 2048-unit em at 16 pixels
// gives 1/128, so an advance of 1024 units becomes 8 pixels.
float Font::Scale(float pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&impl_->info, pixelSize); }

FontVMetrics Font::VMetrics(float pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    float s = Scale(pixelSize);
    // Descent is normally negative, as it is measured upwards from the baseline.
    return {ascent * s, descent * s, gap * s};
}

float Font::Advance(int glyph, float pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return advance * Scale(pixelSize);
}

float Font::Kerning(int first, int second, float pixelSize) const {
    return stbtt_GetGlyphKernAdvance(&impl_->info, first, second) * Scale(pixelSize);
}

GlyphBitmap Font::Rasterize(int glyph, float pixelSize) const {
    GlyphBitmap bitmap;
    float s = Scale(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The box is relative to the glyph origin with y down, so y0 is negative for a glyph that
    // rises above the baseline.
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    bitmap.width = x1 - x0;
    bitmap.height = y1 - y0;
    bitmap.offsetX = x0;
    bitmap.offsetY = y0;
    // Glyphs without ink, such as a space, give an empty bitmap with zero offsets; their width in
    // text comes from Advance().
    if (bitmap.width <= 0 || bitmap.height <= 0) return {};
    bitmap.coverage.resize(static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height));
    // The stride equals the width, so coverage rows are packed without padding, one byte per
    // pixel.
    stbtt_MakeGlyphBitmap(&impl_->info, bitmap.coverage.data(), bitmap.width, bitmap.height, bitmap.width, s, s, glyph);
    return bitmap;
}

FontSearchPaths FontSearchPaths::System() {
    // Debian/Ubuntu first, then the layouts of other common distributions.
    static const char* kDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                  "/usr/share/fonts/TTF/", "/usr/share/fonts/dejavu-sans-fonts/"};
    FontSearchPaths paths;
    for (const char* dir : kDirs) {
        paths.regular.push_back(std::string(dir) + "DejaVuSans.ttf");
        paths.bold.push_back(std::string(dir) + "DejaVuSans-Bold.ttf");
    }
    paths.fallback = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                      "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
                      "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                      "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                      "/usr/share/fonts/truetype/arphic/uming.ttc"};
    return paths;
}

const Font* FontLibrary::Load(const std::vector<std::string>& candidates, std::vector<std::string>& tried) {
    for (const std::string& path : candidates) {
        tried.push_back(path);
        if (auto font = Font::FromFile(path)) {
            fonts_.push_back(std::move(font));
            // The pointer stays valid when fonts_ grows, since the vector moves the owners and not
            // the fonts.
            return fonts_.back().get();
        }
    }
    return nullptr;
}

FontLibrary::FontLibrary(const FontSearchPaths& paths) {
    std::vector<std::string> tried;
    if (!Load(paths.regular, tried)) {
        std::string list;
        for (const std::string& p : tried) list += (list.empty() ? "" : ", ") + p;
        Log::Error("text: no font found (tried " + list + "); text will not be drawn");
        return;
    }
    regular_ = 0;
    std::vector<std::string> ignored;
    // A bold font that loads is the last in fonts_; otherwise bold text uses the regular one.
    // Fallbacks thus start at index 2 with a bold font and at 1 without.
    bold_ = Load(paths.bold, ignored) ? static_cast<int>(fonts_.size()) - 1 : regular_;
    // Unlike the candidates above, each fallback that loads is kept, as they may cover different
    // characters.
    for (const std::string& path : paths.fallback) {
        if (auto font = Font::FromFile(path)) {
            fonts_.push_back(std::move(font));
            fallbacks_.push_back(static_cast<int>(fonts_.size()) - 1);
        }
    }
}

const Font* FontLibrary::Primary(FontStyle style) const {
    if (!Available()) return nullptr;
    return fonts_[static_cast<size_t>(style == FontStyle::Bold ? bold_ : regular_)].get();
}

const Font* FontLibrary::FontAt(uint8_t index) const {
    return index < fonts_.size() ? fonts_[index].get() : nullptr;
}

ResolvedGlyph FontLibrary::Resolve(char32_t codepoint, FontStyle style) const {
    if (!Available()) return {};
    // The style takes the low bit, so the two styles never share an entry: 'A' (65) gives 130 for
    // regular and 131 for bold.
    uint64_t key = (static_cast<uint64_t>(codepoint) << 1) | (style == FontStyle::Bold ? 1u : 0u);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    ResolvedGlyph result;
    int primary = style == FontStyle::Bold ? bold_ : regular_;
    std::vector<int> order{primary};
    order.insert(order.end(), fallbacks_.begin(), fallbacks_.end());
    for (int index : order) {
        const Font* font = fonts_[static_cast<size_t>(index)].get();
        if (int glyph = font->GlyphIndex(codepoint)) {
            result = {font, glyph, static_cast<uint8_t>(index)};
            break;
        }
    }
    // Misses are cached too, so a character no font has is searched for only once per style.
    cache_.emplace(key, result);
    return result;
}

}  // namespace engine
