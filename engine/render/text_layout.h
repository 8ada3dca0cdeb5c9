// render/text_layout: places the glyphs of a UTF-8 string in a rectangle: line breaks, word
// wrap (CJK breaks between any two characters), the nine anchors, missing glyphs as boxes.
// Positions are in the rectangle's units; fontSize * pixelsPerUnit is the raster size in pixels.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/enum_text.h"
#include "engine/render/font.h"
#include "engine/render/rect.h"

namespace engine {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

template <>
struct EnumText<TextAnchor> {
    static constexpr std::string_view kName = "TextAnchor";
    static constexpr std::array<std::pair<TextAnchor, std::string_view>, 9> kValues{{
        {TextAnchor::UpperLeft, "UpperLeft"},
        {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},
        {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"},
        {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},
        {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"},
    }};
};

struct TextStyle {
    float fontSize = 24;       // em size in units
    float pixelsPerUnit = 1;   // how many screen pixels one unit covers
    FontStyle style = FontStyle::Regular;
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = true;          // break lines wider than the rectangle
    float lineSpacing = 1;     // multiple of the font's line height
};

struct PlacedGlyph {
    const Font* font = nullptr;  // null: no font has it, draw the missing box
    uint8_t fontIndex = 0;
    int glyph = 0;
    Vec2 pen{0};                 // on the baseline, units
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;  // visible glyphs only (no spaces or line breaks)
    int lineCount = 0;
    float width = 0;    // widest line, units
    float height = 0;   // from the first line's ascent to the last line's descent, units
    int pixelSize = 0;  // raster size of the glyphs
};

class TextLayouter {
public:
    explicit TextLayouter(const FontLibrary& fonts) : fonts_(fonts) {}

    void Layout(std::string_view text, const RectF& rect, const TextStyle& style, TextLayout& out);
    // Size of the text without wrapping (units), for layout of the UI.
    Vec2 Measure(std::string_view text, const TextStyle& style);

    static int PixelSize(const TextStyle& style);
    // Advance of the box drawn for a missing glyph, as a fraction of the em size.
    static constexpr float kMissingAdvance = 0.6f;

private:
    struct Item {
        PlacedGlyph glyph;
        float x = 0;        // pen x within the line, pixels
        float advance = 0;  // pixels
        bool visible = false;
        bool space = false;
        bool breakAfter = false;
    };
    struct Line {
        size_t begin = 0, end = 0;
        float width = 0;  // pixels, trailing spaces left out
    };

    void Shape(std::string_view text, const TextStyle& style, float px);
    void BreakLines(float maxWidth, bool wrap);
    void CloseLine(size_t begin, size_t end);
    void Place(const RectF& rect, const TextStyle& style, float px, TextLayout& out);

    const FontLibrary& fonts_;
    std::vector<char32_t> codepoints_;
    std::vector<Item> items_;
    std::vector<Line> lines_;
    std::vector<size_t> hardBreaks_;  // item indices that start a new line
};

}  // namespace engine
