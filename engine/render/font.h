// render/font: TrueType fonts (stb_truetype) and the system font set the text is drawn with:
// DejaVu Sans regular and bold, with any CJK font found on the system as a fallback.
// Sizes are pixel sizes of the em square. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

struct FontVMetrics {
    float ascent = 0;   // pixels above the baseline
    float descent = 0;  // pixels below the baseline (negative)
    float lineGap = 0;
    float LineHeight() const { return ascent - descent + lineGap; }
};

// A coverage bitmap of one glyph; offset is from the pen on the baseline to the bitmap's
// top-left corner, in pixels, y down (as TrueType rasterisers give it).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    std::vector<uint8_t> coverage;
};

class Font {
public:
    // Null, with the reason logged, when the file is missing or is no font.
    static std::unique_ptr<Font> FromFile(const std::string& path);
    static std::unique_ptr<Font> FromBytes(std::vector<uint8_t> bytes, std::string name);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Name() const { return name_; }
    // 0 when the font has no glyph for the code point.
    int GlyphIndex(char32_t codepoint) const;
    float Scale(float pixelSize) const;
    FontVMetrics VMetrics(float pixelSize) const;
    float Advance(int glyph, float pixelSize) const;
    float Kerning(int first, int second, float pixelSize) const;
    GlyphBitmap Rasterize(int glyph, float pixelSize) const;

private:
    Font() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
};

enum class FontStyle : uint8_t { Regular, Bold };

struct ResolvedGlyph {
    const Font* font = nullptr;  // null when no font has the glyph
    int glyph = 0;
    uint8_t fontIndex = 0;       // stable index of font within the library
};

struct FontSearchPaths {
    std::vector<std::string> regular;
    std::vector<std::string> bold;
    std::vector<std::string> fallback;  // fonts with CJK glyphs, any found are used
    static FontSearchPaths System();
};

class FontLibrary {
public:
    // Loads the first regular and bold fonts found and every fallback found. With no regular
    // font, logs an error naming every path tried; text then draws nothing.
    explicit FontLibrary(const FontSearchPaths& paths = FontSearchPaths::System());

    bool Available() const { return !fonts_.empty(); }
    const Font* Primary(FontStyle style) const;
    // The style's font if it has the glyph, else the first fallback that has it.
    ResolvedGlyph Resolve(char32_t codepoint, FontStyle style) const;
    const Font* FontAt(uint8_t index) const;

private:
    const Font* Load(const std::vector<std::string>& candidates, std::vector<std::string>& tried);
    std::vector<std::unique_ptr<Font>> fonts_;
    int regular_ = -1;
    int bold_ = -1;
    std::vector<int> fallbacks_;
    mutable std::unordered_map<uint64_t, ResolvedGlyph> cache_;
};

}  // namespace engine
