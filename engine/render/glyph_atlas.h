// render/glyph_atlas: glyph coverage bitmaps packed into one single-channel texture on demand,
// keyed by font, glyph and pixel size. A small white block lets untextured UI quads share the
// texture with text, so a canvas draws in few batches. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/font.h"

namespace engine {

struct AtlasGlyph {
    Vec2 uvMin{0}, uvMax{0};  // uv y grows downwards (row 0 is the first texture row)
    Vec2 offset{0};           // pixels from the pen (on the baseline) to the bitmap's bottom-left, y up
    Vec2 size{0};             // pixels; zero for blank glyphs such as a space
};

struct AtlasRegion {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // half-open, texel rows from the top
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int size = 1024);

    // Rasterises on first use. font may be null for the box drawn for a missing glyph.
    const AtlasGlyph& Get(const Font* font, uint8_t fontIndex, int glyph, int pixelSize);
    Vec2 WhiteUv() const;
    int Size() const { return size_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    // The texels changed since the last call (the whole atlas after a reset).
    AtlasRegion TakeDirty();
    size_t GlyphCount() const { return glyphs_.size(); }

private:
    bool Reserve(int w, int h, int& x, int& y);
    void Reset();
    void Blit(const GlyphBitmap& bitmap, int x, int y);
    void MarkDirty(int x0, int y0, int x1, int y1);
    static GlyphBitmap MissingBox(int pixelSize);

    int size_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    AtlasRegion dirty_;
};

}  // namespace engine
