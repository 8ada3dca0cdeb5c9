/*
 * Packs glyph bitmaps into a square coverage texture, left to right on horizontal shelves. Get
 * looks a glyph up by key and, on a miss, rasterises it, reserves a spot, copies it in and caches
 * its uv and placement. Each copy widens a dirty rectangle that TakeDirty hands over for upload.
 * When space runs out, everything is dropped and packing starts again.
 */
#include "engine/render/glyph_atlas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr int kWhiteBlock = 4;
constexpr int kPadding = 1;  // keeps bilinear filtering from bleeding a neighbour in

// Bits 0-31 hold the glyph, 32-47 the pixel size, 48-55 the font and 63 the missing flag: font 2,
// size 16, glyph 65 gives 0x0002001000000041.
uint64_t Key(uint8_t fontIndex, int glyph, int pixelSize, bool missing) {
    return (static_cast<uint64_t>(missing) << 63) | (static_cast<uint64_t>(fontIndex) << 48) |
           (static_cast<uint64_t>(pixelSize & 0xFFFF) << 32) | static_cast<uint32_t>(glyph);
}

}  // namespace

GlyphAtlas::GlyphAtlas(int size) : size_(std::max(size, 64)) { Reset(); }

void GlyphAtlas::Reset() {
    pixels_.assign(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0);
    for (int y = 0; y < kWhiteBlock; ++y)
        for (int x = 0; x < kWhiteBlock; ++x) pixels_[static_cast<size_t>(y * size_ + x)] = 255;
    glyphs_.clear();
    // The first shelf starts right of the white block and is already as tall as it, so no glyph
    // overwrites it.
    shelfX_ = kWhiteBlock + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kWhiteBlock;
    dirty_ = {0, 0, size_, size_};
}

// The block's centre, so bilinear filtering blends white texels only.
Vec2 GlyphAtlas::WhiteUv() const {
    float c = (kWhiteBlock * 0.5f) / static_cast<float>(size_);
    return {c, c};
}

// Clears the region as it returns it, so a caller that drops the result loses those updates.
AtlasRegion GlyphAtlas::TakeDirty() {
    AtlasRegion region = dirty_;
    dirty_ = {};
    return region;
}

void GlyphAtlas::MarkDirty(int x0, int y0, int x1, int y1) {
    if (dirty_.Empty()) {
        dirty_ = {x0, y0, x1, y1};
        return;
    }
    dirty_ = {std::min(dirty_.x0, x0), std::min(dirty_.y0, y0), std::max(dirty_.x1, x1), std::max(dirty_.y1, y1)};
}

// Takes the next spot on the current shelf, or opens a new one below its tallest glyph. At size 64
// after a reset, a width of 60 fails 5 + 60 + 1 <= 64 and goes to x 0, y 5.
bool GlyphAtlas::Reserve(int w, int h, int& x, int& y) {
    if (w + kPadding > size_ || h + kPadding > size_) return false;
    if (shelfX_ + w + kPadding > size_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + kPadding > size_) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

void GlyphAtlas::Blit(const GlyphBitmap& bitmap, int x, int y) {
    for (int row = 0; row < bitmap.height; ++row) {
        const uint8_t* src = &bitmap.coverage[static_cast<size_t>(row * bitmap.width)];
        std::copy(src, src + bitmap.width, &pixels_[static_cast<size_t>((y + row) * size_ + x)]);
    }
    MarkDirty(x, y, x + bitmap.width, y + bitmap.height);
}

GlyphBitmap GlyphAtlas::MissingBox(int pixelSize) {
    // A hollow box about the height of a capital, so missing glyphs are visible but quiet.
    GlyphBitmap box;
    box.width = std::max(3, static_cast<int>(std::lround(pixelSize * 0.5f)));
    box.height = std::max(4, static_cast<int>(std::lround(pixelSize * 0.7f)));
    box.offsetX = std::max(1, pixelSize / 16);
    // Offsets count downwards from the baseline, so minus the height rests the box on it.
    box.offsetY = -box.height;
    int stroke = std::max(1, pixelSize / 16);
    box.coverage.assign(static_cast<size_t>(box.width * box.height), 0);
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            bool edge = x < stroke || y < stroke || x >= box.width - stroke || y >= box.height - stroke;
            if (edge) box.coverage[static_cast<size_t>(y * box.width + x)] = 200;
        }
    return box;
}

// The reference survives later insertions but not a reset, so copy the entry before calling Get
// again.
const AtlasGlyph& GlyphAtlas::Get(const Font* font, uint8_t fontIndex, int glyph, int pixelSize) {
    uint64_t key = Key(fontIndex, glyph, pixelSize, font == nullptr);
    auto it = glyphs_.find(key);
    if (it != glyphs_.end()) return it->second;
    GlyphBitmap bitmap = font ? font->Rasterize(glyph, static_cast<float>(pixelSize)) : MissingBox(pixelSize);
    AtlasGlyph entry;
    int x = 0, y = 0;
    if (bitmap.width > 0 && !Reserve(bitmap.width, bitmap.height, x, y)) {
        // Full: start over. Glyphs placed earlier this frame may show wrong for one frame.
        Log::Info("text: glyph atlas full, rebuilding");
        Reset();
        // A glyph too big even for an empty atlas gets a blank cached entry, so asking again does
        // not trigger another reset.
        if (!Reserve(bitmap.width, bitmap.height, x, y)) return glyphs_[key];
    }
    if (bitmap.width > 0) {
        Blit(bitmap, x, y);
        float inv = 1.0f / static_cast<float>(size_);
        entry.uvMin = Vec2(static_cast<float>(x), static_cast<float>(y)) * inv;
        entry.uvMax = Vec2(static_cast<float>(x + bitmap.width), static_cast<float>(y + bitmap.height)) * inv;
        // Flips to y up and moves from top edge to bottom: offsetY -10 with height 12 gives -2,
        // two pixels below the baseline.
        entry.offset = Vec2(static_cast<float>(bitmap.offsetX), static_cast<float>(-(bitmap.offsetY + bitmap.height)));
        entry.size = Vec2(static_cast<float>(bitmap.width), static_cast<float>(bitmap.height));
    }
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace engine
