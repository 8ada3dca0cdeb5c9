/*
 * Checks text layout against numbers taken from the font's own metrics, then font loading, the
 * glyph atlas and the UTF-8 decoder. The fixture keeps one font library, a layouter built on it
 * and a style that a test may alter before it calls Lay, which returns glyph pens, line count and
 * size. Expectations follow whatever the font reports, and tests that need a font skip when none
 * is found. Y grows upward throughout, so a rect's yMax is its top edge.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/utf8.h"

namespace engine {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running, so the bodies may dereference
    // fonts_.Primary() without a null check.
    void SetUp() override {
        if (!fonts_.Available()) GTEST_SKIP() << "no system font (DejaVu Sans) installed";
        style_.fontSize = 20;
    }

    // Reads style_ at the moment of the call, so a test must change the style first. The layout
    // starts empty each time, so nothing carries over from an earlier call.
    TextLayout Lay(std::string_view text, RectF rect) {
        TextLayout out;
        layouter_.Layout(text, rect, style_, out);
        return out;
    }
    // The unkerned advance at size 20, which has to stay equal to the fontSize given in SetUp.
    float Advance(char32_t c) const {
        const Font* f = fonts_.Primary(FontStyle::Regular);
        return f->Advance(f->GlyphIndex(c), 20);
    }

    // Must stay ahead of layouter_: members are initialised in declaration order and the layouter
    // is constructed from this library.
    FontLibrary fonts_;
    TextLayouter layouter_{fonts_};
    TextStyle style_;
};

TEST_F(TextLayoutTest, LineWidthIsTheSumOfAdvancesWithKerning) {
    const Font* f = fonts_.Primary(FontStyle::Regular);
    int a = f->GlyphIndex('A'), v = f->GlyphIndex('V');
    float expected = f->Advance(a, 20) + f->Kerning(a, v, 20) + f->Advance(v, 20);
    TextLayout out = Lay("AV", {0, 0, 500, 100});
    EXPECT_NEAR(out.width, expected, 1e-3f);
    ASSERT_EQ(out.glyphs.size(), 2u);
    // Kerning belongs to the gap between the pair, so it shows in the second pen position and not
    // only in the total width.
    EXPECT_NEAR(out.glyphs[1].pen.x - out.glyphs[0].pen.x, f->Advance(a, 20) + f->Kerning(a, v, 20), 1e-3f);
    // With zero kerning the checks above would pass even for a layouter that ignored it.
    EXPECT_LT(f->Kerning(a, v, 20), 0.0f) << "DejaVu kerns AV";
}

struct AnchorCase {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

// The base fixture already derives from testing::Test, so only the parameter interface is mixed
// in; the font check in SetUp still applies.
class TextAnchorTest : public TextLayoutTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(TextAnchorTest, LinePlacedByAnchor) {
    const RectF rect{100, 50, 300, 200};
    style_.anchor = GetParam().anchor;
    TextLayout out = Lay("Hello", rect);
    ASSERT_EQ(out.lineCount, 1);
    // With one line, out.width is that line's width, so the right edge follows from the first pen
    // position.
    float left = out.glyphs.front().pen.x, right = left + out.width;
    float gapLeft = left - rect.x, gapRight = rect.xMax() - right;
    switch (GetParam().column) {
        case 0: EXPECT_NEAR(gapLeft, 0, 1.0f); break;
        case 1: EXPECT_NEAR(gapLeft, gapRight, 1.0f); break;
        default: EXPECT_NEAR(gapRight, 0, 1.0f); break;
    }
    FontVMetrics vm = fonts_.Primary(FontStyle::Regular)->VMetrics(20);
    // Descent is negative, so adding it goes below the baseline: with ascent 18 and descent -5, a
    // baseline at 100 spans 95 to 118.
    float top = out.glyphs.front().pen.y + vm.ascent, bottom = out.glyphs.front().pen.y + vm.descent;
    switch (GetParam().row) {
        case 0: EXPECT_NEAR(top, rect.yMax(), 1.0f); break;
        case 1: EXPECT_NEAR(rect.yMax() - top, bottom - rect.y, 1.0f); break;
        default: EXPECT_NEAR(bottom, rect.y, 1.0f); break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nine, TextAnchorTest,
    ::testing::Values(AnchorCase{TextAnchor::UpperLeft, 0, 0}, AnchorCase{TextAnchor::UpperCenter, 1, 0},
                      AnchorCase{TextAnchor::UpperRight, 2, 0}, AnchorCase{TextAnchor::MiddleLeft, 0, 1},
                      AnchorCase{TextAnchor::MiddleCenter, 1, 1}, AnchorCase{TextAnchor::MiddleRight, 2, 1},
                      AnchorCase{TextAnchor::LowerLeft, 0, 2}, AnchorCase{TextAnchor::LowerCenter, 1, 2},
                      AnchorCase{TextAnchor::LowerRight, 2, 2}));

TEST_F(TextLayoutTest, WrapBreaksAtSpacesAndKeepsLinesInsideTheRect) {
    const RectF rect{0, 0, 120, 400};
    TextLayout out = Lay("one two three four five six", rect);
    EXPECT_GE(out.lineCount, 3);
    EXPECT_LE(out.width, rect.width + 0.01f);
    // Every line starts at the left edge: no line begins with the space it broke at.
    int starts = 0;
    // Adds one for each glyph whose pen sits on the left edge. A line that kept its leading space
    // would have its first letter pushed right and go uncounted.
    for (const PlacedGlyph& g : out.glyphs) starts += std::abs(g.pen.x - rect.x) < 0.5f;
    EXPECT_EQ(starts, out.lineCount);
    // 3 + 3 + 5 + 4 + 4 + 3 letters make 22; the five spaces produce no PlacedGlyph.
    EXPECT_EQ(out.glyphs.size(), 22u) << "every letter placed, no spaces";
}

TEST_F(TextLayoutTest, WordWiderThanTheRectBreaksInsideTheWord) {
    // There is no space to break at, so lines must split between letters, and none of the 26 may
    // be lost at a split.
    TextLayout out = Lay("abcdefghijklmnopqrstuvwxyz", {0, 0, 60, 400});
    EXPECT_GT(out.lineCount, 3);
    EXPECT_EQ(out.glyphs.size(), 26u);
    EXPECT_LE(out.width, 60.01f);
}

TEST_F(TextLayoutTest, WrapOffKeepsOneLine) {
    style_.wrap = false;
    TextLayout out = Lay("one two three four five six", {0, 0, 50, 40});
    EXPECT_EQ(out.lineCount, 1);
    EXPECT_GT(out.width, 50.0f);
}

TEST_F(TextLayoutTest, NewlinesMakeLinesIncludingEmptyOnes) {
    // Each newline ends a line and opens another, even at the end of the text: "a", "", "b" and ""
    // make four.
    TextLayout out = Lay("a\n\nb\n", {0, 0, 300, 300});
    EXPECT_EQ(out.lineCount, 4);
    FontVMetrics vm = fonts_.Primary(FontStyle::Regular)->VMetrics(20);
    // Three steps from baseline to baseline plus one ascent-to-descent extent; the last line adds
    // no further step.
    EXPECT_NEAR(out.height, 3 * vm.LineHeight() + vm.ascent - vm.descent, 0.01f);
    ASSERT_EQ(out.glyphs.size(), 2u);
    EXPECT_NEAR(out.glyphs[0].pen.y - out.glyphs[1].pen.y, 2 * vm.LineHeight(), 1.0f);
}

TEST_F(TextLayoutTest, GlyphsNoFontHasBecomeBoxesAndCjkWrapsBetweenCharacters) {
    std::string cjk = "你好世界";
    // Two boxes take 2.0 of the 2.5 box widths and a third would need 3.0, so four boxes fall into
    // two lines of two.
    float box = TextLayouter::kMissingAdvance * 20;
    bool hasFallback = fonts_.Resolve(U'你', FontStyle::Regular).font != nullptr;
    TextLayout out = Lay(cjk, {0, 0, box * 2.5f, 400});
    ASSERT_EQ(out.glyphs.size(), 4u);
    if (!hasFallback) {
        for (const PlacedGlyph& g : out.glyphs) EXPECT_EQ(g.font, nullptr);
        EXPECT_EQ(out.lineCount, 2);
        EXPECT_NEAR(out.width, box * 2, 1e-3f);
    } else {
        // A fallback font brings its own advances, so only the fact of wrapping can be checked,
        // not the exact width.
        EXPECT_GE(out.lineCount, 2);
    }
}

TEST_F(TextLayoutTest, MalformedUtf8DrawsReplacementsWithoutFailing) {
    // 0xff can never begin a sequence and 0xc3 lacks its second byte; each becomes one
    // replacement, which with "o" and "k" makes four glyphs.
    TextLayout out = Lay(std::string("ok\xff\xc3", 4), {0, 0, 300, 100});
    EXPECT_EQ(out.glyphs.size(), 4u);
}

TEST_F(TextLayoutTest, MeasureMatchesTheUnwrappedLayout) {
    style_.anchor = TextAnchor::MiddleCenter;
    Vec2 size = layouter_.Measure("Level 12", style_);
    style_.wrap = false;
    // The rect is far too small on purpose: with wrapping off it must not influence the size, just
    // as Measure takes no rect at all.
    TextLayout out = Lay("Level 12", {0, 0, 10, 10});
    EXPECT_NEAR(size.x, out.width, 1e-3f);
    EXPECT_NEAR(size.y, out.height, 1e-3f);
    // This sum leaves kerning out, so it is held to a looser tolerance than the comparison with
    // the layout.
    EXPECT_NEAR(size.x, Advance('L') + Advance('e') * 2 + Advance('v') + Advance('l') + Advance(' ') +
                            Advance('1') + Advance('2'), 2.0f);
}

TEST_F(TextLayoutTest, PixelsPerUnitScalesUnitsButRastersAtScreenSize) {
    style_.pixelsPerUnit = 2;
    TextLayout doubled = Lay("Hello", {0, 0, 500, 100});
    style_.pixelsPerUnit = 1;
    TextLayout plain = Lay("Hello", {0, 0, 500, 100});
    // 20 units at 2 pixels per unit give 40 pixels, while the width stays in units.
    EXPECT_EQ(doubled.pixelSize, 40);
    EXPECT_EQ(plain.pixelSize, 20);
    EXPECT_NEAR(doubled.width, plain.width, 1.0f) << "same size in units";
}

TEST(FontLibrary, NoFontLogsEveryPathTriedAndLaysOutNothing) {
    std::string logged;
    // Added before the library is built, so that errors logged by its constructor are caught.
    // Messages are joined into one string, so it doesn't matter whether the paths come in one
    // message or several.
    Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) logged += std::string(text);
    });
    FontSearchPaths paths;
    paths.regular = {"/nonexistent/a.ttf", "/nonexistent/b.ttf"};
    paths.bold = {"/nonexistent/c.ttf"};
    FontLibrary fonts(paths);
    EXPECT_FALSE(fonts.Available());
    EXPECT_NE(logged.find("/nonexistent/a.ttf"), std::string::npos);
    EXPECT_NE(logged.find("/nonexistent/b.ttf"), std::string::npos);
    TextLayouter layouter(fonts);
    TextLayout out;
    layouter.Layout("hello", {0, 0, 100, 100}, TextStyle{}, out);
    EXPECT_TRUE(out.glyphs.empty());
    // Without any font there are no lines at all, unlike a single missing glyph, which still gets
    // a box.
    EXPECT_EQ(out.lineCount, 0);
}

TEST(FontLibrary, FileThatIsNoFontIsRejected) {
    std::vector<uint8_t> junk(64, 7);
    EXPECT_EQ(Font::FromBytes(junk, "junk.ttf"), nullptr);
    EXPECT_EQ(Font::FromBytes({}, "empty.ttf"), nullptr);
}

TEST(GlyphAtlas, RasterisesOnceAndReportsWhatChanged) {
    FontLibrary fonts;
    if (!fonts.Available()) GTEST_SKIP() << "no system font";
    GlyphAtlas atlas(256);
    // Taking the dirty region also clears it, so the next one covers only what the first Get
    // draws.
    atlas.TakeDirty();
    ResolvedGlyph g = fonts.Resolve('W', FontStyle::Regular);
    AtlasGlyph first = atlas.Get(g.font, g.fontIndex, g.glyph, 32);
    AtlasRegion dirty = atlas.TakeDirty();
    EXPECT_FALSE(dirty.Empty());
    EXPECT_GT(first.size.x, 10);
    EXPECT_EQ(dirty.x1 - dirty.x0, static_cast<int>(first.size.x));
    AtlasGlyph again = atlas.Get(g.font, g.fontIndex, g.glyph, 32);
    EXPECT_TRUE(atlas.TakeDirty().Empty()) << "second lookup rasterised again";
    EXPECT_EQ(again.uvMin, first.uvMin);
    // A null font is what layout leaves on a glyph no font has; the atlas must still return
    // something visible for it.
    AtlasGlyph box = atlas.Get(nullptr, 0, 0, 32);
    EXPECT_GT(box.size.x, 0);
}

TEST(GlyphAtlas, FullAtlasStartsOverAndKeepsUvsInRange) {
    FontLibrary fonts;
    if (!fonts.Available()) GTEST_SKIP() << "no system font";
    // Too small to hold 26 bold capitals at size 30, so the atlas has to drop earlier glyphs
    // during the loop.
    GlyphAtlas atlas(64);
    for (char32_t c = 'A'; c <= 'Z'; ++c) {
        ResolvedGlyph g = fonts.Resolve(c, FontStyle::Bold);
        AtlasGlyph a = atlas.Get(g.font, g.fontIndex, g.glyph, 30);
        EXPECT_GE(a.uvMin.x, 0);
        EXPECT_LE(a.uvMax.x, 1);
        EXPECT_LE(a.uvMax.y, 1);
    }
    EXPECT_LT(atlas.GlyphCount(), 26u);
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::vector<char32_t> expected;
};

TEST(Utf8, DecodesValidAndReplacesMalformedSequences) {
    // The number of replacements is part of the contract: a complete but forbidden sequence
    // (overlong, surrogate, too large) gives one, while a truncated one gives one per byte. For a
    // valid case, e4 bd a0 carries the bits 4, 3D and 20, and 4 << 12 | 3D << 6 | 20 is 4F60.
    const Utf8Case cases[] = {
        {"ascii", "Hi", {'H', 'i'}},
        {"two bytes", "\xc3\xa9", {0xE9}},
        {"three bytes", "\xe4\xbd\xa0", {0x4F60}},
        {"four bytes", "\xf0\x9f\x98\x80", {0x1F600}},
        {"overlong", "\xe0\x80\xaf", {kReplacementChar}},
        {"surrogate", "\xed\xa0\x80", {kReplacementChar}},
        {"truncated", "a\xe4\xbd", {'a', kReplacementChar, kReplacementChar}},
        {"stray continuation", "\x80z", {kReplacementChar, 'z'}},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", {kReplacementChar}},
    };
    for (const Utf8Case& c : cases) {
        std::vector<char32_t> out;
        DecodeUtf8(c.bytes, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace engine
