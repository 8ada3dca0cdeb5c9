/*
 * Turns a string into placed glyphs in three passes. Shape decodes the text into items with pixel
 * advances and notes where hard breaks fall, BreakLines cuts the items into line ranges, and Place
 * anchors the lines and converts pixels to units. The passes hand data on through member buffers
 * that every Layout call overwrites, so they must run in this order, and one layouter cannot serve
 * two calls at once.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/utf8.h"

namespace engine {
namespace {

bool IsCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xA0; }

bool IsInvisibleControl(char32_t c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x200B || c == 0xFEFF; }

}  // namespace

// Rounds to whole pixels and keeps the result within 4 to 256: size 24 at 1.5 pixels per unit
// gives 36. A size that is not finite becomes 4.
int TextLayouter::PixelSize(const TextStyle& style) {
    float px = style.fontSize * std::max(style.pixelsPerUnit, 1e-4f);
    if (!std::isfinite(px)) px = 4;
    return static_cast<int>(std::clamp(std::lround(px), 4L, 256L));
}

void TextLayouter::Shape(std::string_view text, const TextStyle& style, float px) {
    codepoints_.clear();
    items_.clear();
    hardBreaks_.clear();
    DecodeUtf8(text, codepoints_);
    const Font* primary = fonts_.Primary(style.style);
    float spaceAdvance = primary->Advance(primary->GlyphIndex(' '), px);
    for (char32_t c : codepoints_) {
        if (c == '\n') {
            // A newline makes no item; it is kept as the index of the item that follows it.
            // "a\n\nb" has two items and the breaks 1, 1, which later yield an empty middle line.
            hardBreaks_.push_back(items_.size());
            continue;
        }
        if (IsInvisibleControl(c)) continue;
        Item item;
        item.space = IsSpace(c);
        // The no-break space (0xA0) counts as a space for trimming but gives no place to wrap.
        item.breakAfter = (item.space && c != 0xA0) || c == '-' || IsCjk(c);
        if (c == '\t') {
            item.advance = spaceAdvance * 4;
        } else {
            ResolvedGlyph g = fonts_.Resolve(c, style.style);
            item.glyph = {g.font, g.fontIndex, g.glyph, Vec2(0)};
            item.advance = g.font ? g.font->Advance(g.glyph, px) : kMissingAdvance * px;
            item.visible = !item.space;
            // No kerning or break mark may reach back across a newline, since the previous item
            // sits on another line.
            bool lineStart = !hardBreaks_.empty() && hardBreaks_.back() == items_.size();
            if (!items_.empty() && !lineStart) {
                Item& prev = items_.back();
                // Lets a line end before a CJK character even when a Latin letter precedes it.
                if (IsCjk(c)) prev.breakAfter = true;
                if (g.font && prev.glyph.font == g.font) prev.advance += g.font->Kerning(prev.glyph.glyph, g.glyph, px);
            }
        }
        items_.push_back(item);
    }
}

// Trailing spaces stay in the line's range but not in its width, so they do not shift centred or
// right-aligned text.
void TextLayouter::CloseLine(size_t begin, size_t end) {
    size_t visibleEnd = end;
    while (visibleEnd > begin && items_[visibleEnd - 1].space) --visibleEnd;
    float width = 0;
    for (size_t i = begin; i < visibleEnd; ++i) width += items_[i].advance;
    lines_.push_back({begin, end, width});
}

void TextLayouter::BreakLines(float maxWidth, bool wrap) {
    lines_.clear();
    size_t n = items_.size(), s = 0, hb = 0;
    float w = 0;
    long lastBreak = -1;
    auto hardBreakAt = [&](size_t i) { return hb < hardBreaks_.size() && hardBreaks_[hb] == i; };
    for (size_t i = 0; i < n;) {
        if (hardBreakAt(i)) {
            CloseLine(s, i);
            s = i;
            w = 0;
            lastBreak = -1;
            ++hb;
            continue;
        }
        const Item& item = items_[i];
        // A space never starts a wrap; it may hang past the edge. Requiring i > s keeps at least
        // one item on each wrapped line, so a glyph wider than the limit is still placed and the
        // loop moves on.
        if (wrap && !item.space && i > s && w + item.advance > maxWidth) {
            // Cut after the last break chance, or right before this item if the line has none.
            // With advances of 10 and a limit of 40, "ab cd" overflows at d; the break after the
            // space cuts at index 3, leaving "ab" and "cd".
            size_t cut = lastBreak >= static_cast<long>(s) ? static_cast<size_t>(lastBreak) + 1 : i;
            CloseLine(s, cut);
            s = cut;
            while (s < i && items_[s].space && !hardBreakAt(s)) ++s;  // a wrapped line starts at a word
            // Items between the cut and i already belong to the new line, so its width and last
            // break are rebuilt from them before item i is tested again.
            w = 0;
            lastBreak = -1;
            for (size_t k = s; k < i; ++k) {
                w += items_[k].advance;
                if (items_[k].breakAfter) lastBreak = static_cast<long>(k);
            }
            continue;
        }
        w += item.advance;
        if (item.breakAfter) lastBreak = static_cast<long>(i);
        ++i;
    }
    // Newlines at the very end have the index n, which the main loop never reaches. "a\n"
    // therefore gives two lines, the second empty.
    while (hardBreakAt(n)) {
        CloseLine(s, n);
        s = n;
        ++hb;
    }
    CloseLine(s, n);
}

void TextLayouter::Place(const RectF& rect, const TextStyle& style, float px, TextLayout& out) {
    float ppu = std::max(style.pixelsPerUnit, 1e-4f);
    FontVMetrics vm = fonts_.Primary(style.style)->VMetrics(px);
    float lineHeight = vm.LineHeight() * style.lineSpacing / ppu;
    float ascent = vm.ascent / ppu;
    // Line spacing applies only between baselines, so three lines take two line heights plus one
    // ascent-to-descent span.
    float blockHeight = static_cast<float>(lines_.size() - 1) * lineHeight + (vm.ascent - vm.descent) / ppu;
    // Relies on the order of TextAnchor, three per row: MiddleRight is 5, so row 1 and column 2.
    int row = static_cast<int>(style.anchor) / 3, column = static_cast<int>(style.anchor) % 3;
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.Center().y + blockHeight * 0.5f : rect.y + blockHeight;
    out.lineCount = static_cast<int>(lines_.size());
    out.height = blockHeight;
    for (size_t k = 0; k < lines_.size(); ++k) {
        const Line& line = lines_[k];
        float lineWidth = line.width / ppu;
        out.width = std::max(out.width, lineWidth);
        float x = column == 0 ? rect.x : column == 1 ? rect.x + (rect.width - lineWidth) * 0.5f : rect.xMax() - lineWidth;
        float baseline = top - ascent - static_cast<float>(k) * lineHeight;
        // Whole pixels keep the glyphs sharp.
        x = std::round(x * ppu) / ppu;
        baseline = std::round(baseline * ppu) / ppu;
        for (size_t i = line.begin; i < line.end; ++i) {
            Item& item = items_[i];
            if (item.visible) {
                item.glyph.pen = Vec2(x, baseline);
                out.glyphs.push_back(item.glyph);
            }
            x += item.advance / ppu;
        }
    }
}

void TextLayouter::Layout(std::string_view text, const RectF& rect, const TextStyle& style, TextLayout& out) {
    out.glyphs.clear();
    out.lineCount = 0;
    out.width = out.height = 0;
    out.pixelSize = PixelSize(style);
    // With no font or no text the layout stays at zero lines and zero size, though pixelSize is
    // already set.
    if (!fonts_.Available() || text.empty()) return;
    float px = static_cast<float>(out.pixelSize);
    Shape(text, style, px);
    float ppu = std::max(style.pixelsPerUnit, 1e-4f);
    // A hair of slack so text measured to fit exactly does not wrap on rounding.
    BreakLines(rect.width * ppu + 0.01f, style.wrap);
    Place(rect, style, px, out);
}

Vec2 TextLayouter::Measure(std::string_view text, const TextStyle& style) {
    TextLayout layout;
    TextStyle noWrap = style;
    noWrap.wrap = false;
    // A left anchor keeps the huge rectangle width out of the pen positions.
    noWrap.anchor = TextAnchor::UpperLeft;
    Layout(text, RectF{0, 0, std::numeric_limits<float>::max(), 0}, noWrap, layout);
    return {layout.width, layout.height};
}

}  // namespace engine
