/*
 * Turns UI quads and laid-out text into triangles in shared dynamic geometry. Both builders work
 * out corners in element units with their uv, then pass them to EmitPolygonFan, which applies the
 * world matrix and appends vertices and indices. Partial fills cut the shape first: linear fills
 * shrink the rectangle, radial ones build a fan around its centre.
 */
#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

struct Corner {
    Vec2 position;  // element units
    Vec2 uv;
};

// Maps a point by its relative place in rect; a rect without width or height uses the start of the
// uv range on that axis.
Vec2 UvAt(const RectF& rect, const RectF& uv, Vec2 p) {
    float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
    float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
    return {uv.x + tx * uv.width, uv.y + ty * uv.height};
}

// Corners must go around a convex outline, or start at a point that sees all the others, because
// each triangle shares the first one. Four corners give the triangles 0 1 2 and 0 2 3.
void EmitPolygonFan(const Mat4& world, const Corner* corners, size_t count, uint32_t rgba, DynamicGeometry& out) {
    if (count < 3) return;
    // Must be read before the vertices are appended, since the new indices count from it.
    uint32_t base = out.Base();
    for (size_t i = 0; i < count; ++i) {
        Vec4 p = world * Vec4(corners[i].position, 0, 1);
        out.vertices.push_back({Vec3(p), corners[i].uv, rgba});
    }
    for (uint32_t i = 1; i + 1 < count; ++i) out.indices.insert(out.indices.end(), {base, base + i, base + i + 1});
}

// Origin 1 fills from the far edge: for x 0, width 100 and f 0.25 the strip starts at 75 and is 25
// wide.
RectF LinearFill(const UiQuad& q, float f) {
    RectF r = q.rect;
    if (q.fill == FillMethod::Horizontal) {
        if (q.fillOrigin == 1) r.x = q.rect.xMax() - q.rect.width * f;
        r.width = q.rect.width * f;
    } else {
        if (q.fillOrigin == 1) r.y = q.rect.yMax() - q.rect.height * f;
        r.height = q.rect.height * f;
    }
    return r;
}

// Where a ray from the centre at angle a (radians) leaves the rectangle.
Vec2 RayToEdge(const RectF& r, float a) {
    Vec2 c = r.Center(), d(std::cos(a), std::sin(a));
    float hx = r.width * 0.5f, hy = r.height * 0.5f;
    // A ray almost parallel to an axis never meets the sides across that axis, so a huge distance
    // lets the other axis decide and avoids dividing by zero.
    float tx = std::abs(d.x) > 1e-6f ? hx / std::abs(d.x) : 1e30f;
    float ty = std::abs(d.y) > 1e-6f ? hy / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
}

void RadialFill(const UiQuad& q, const RectF& uv, float f, uint32_t rgba, DynamicGeometry& out) {
    static const float kStart[4] = {-0.5f * math::kPi, 0.0f, 0.5f * math::kPi, math::kPi};  // bottom right top left
    float start = kStart[std::clamp(q.fillOrigin, 0, 3)];
    // Angles grow counter-clockwise with y up, so a clockwise fill sweeps by a negative angle.
    float sweep = 2.0f * math::kPi * f * (q.fillClockwise ? -1.0f : 1.0f);
    // Sample the sweep at its ends and at every corner it passes, so the fan is exact.
    std::array<float, 8> angles{};
    size_t n = 0;
    angles[n++] = start;
    float cornerAngles[4];
    const RectF& r = q.rect;
    Vec2 c = r.Center();
    Vec2 corner[4] = {{r.xMax(), r.yMax()}, {r.x, r.yMax()}, {r.x, r.y}, {r.xMax(), r.y}};
    for (int i = 0; i < 4; ++i) cornerAngles[i] = std::atan2(corner[i].y - c.y, corner[i].x - c.x);
    std::array<float, 4> offsets{};
    size_t m = 0;
    for (float ca : cornerAngles) {
        float off = (ca - start) * (sweep < 0 ? -1.0f : 1.0f);
        // Gives the corner's distance from the start along the sweep, from 0 up to a full turn;
        // the added two turns keep fmod's input positive. From the bottom going clockwise, a
        // corner at 45 degrees gives -135, which becomes 225.
        off = std::fmod(off + 4.0f * math::kPi, 2.0f * math::kPi);
        // Corners that coincide with either end of the sweep are left out, as they would only add
        // empty triangles.
        if (off > 1e-5f && off < std::abs(sweep) - 1e-5f) offsets[m++] = off;
    }
    for (size_t i = 1; i < m; ++i)  // at most four: insertion sort
        for (size_t k = i; k > 0 && offsets[k - 1] > offsets[k]; --k) std::swap(offsets[k - 1], offsets[k]);
    for (size_t i = 0; i < m; ++i) angles[n++] = start + offsets[i] * (sweep < 0 ? -1.0f : 1.0f);
    angles[n++] = start + sweep;
    std::array<Corner, 9> fan{};
    fan[0] = {c, UvAt(r, uv, c)};
    for (size_t i = 0; i < n; ++i) {
        Vec2 p = RayToEdge(r, angles[i]);
        fan[i + 1] = {p, UvAt(r, uv, p)};
    }
    EmitPolygonFan(q.world, fan.data(), n + 1, rgba, out);
}

}  // namespace

void BuildUiQuad(const UiQuad& q, const RectF& uv, DynamicGeometry& out) {
    // A fill amount that is not finite counts as full.
    float f = std::isfinite(q.fillAmount) ? std::clamp(q.fillAmount, 0.0f, 1.0f) : 1.0f;
    if (q.fill != FillMethod::None && f <= 0) return;
    uint32_t rgba = q.color.ToRgba8();
    // A full circle covers the whole rectangle, so it takes the plain quad path below.
    if (q.fill == FillMethod::Radial360 && f < 1) {
        RadialFill(q, uv, f, rgba, out);
        return;
    }
    RectF r = (q.fill == FillMethod::Horizontal || q.fill == FillMethod::Vertical) ? LinearFill(q, f) : q.rect;
    Corner corners[4] = {{{r.x, r.y}, {}}, {{r.xMax(), r.y}, {}}, {{r.xMax(), r.yMax()}, {}}, {{r.x, r.yMax()}, {}}};
    // The uv is measured against the full rectangle, not the trimmed one, so a partial fill crops
    // the image instead of squeezing it.
    for (Corner& c : corners) c.uv = UvAt(q.rect, uv, c.position);
    EmitPolygonFan(q.world, corners, 4, rgba, out);
}

void BuildTextGlyphs(const TextLayout& layout, const TextDraw& text, GlyphAtlas& atlas, DynamicGeometry& out) {
    float ppu = std::max(text.style.pixelsPerUnit, 1e-4f);
    uint32_t rgba = text.color.ToRgba8();
    for (const PlacedGlyph& g : layout.glyphs) {
        AtlasGlyph a = atlas.Get(g.font, g.fontIndex, g.glyph, layout.pixelSize);
        // Glyphs without a bitmap width have nothing to draw.
        if (a.size.x <= 0) continue;
        // Atlas offsets and sizes are in raster pixels while the pen is in units, so both are
        // divided by ppu: 12 pixels at 2 per unit span 6 units.
        Vec2 p0 = g.pen + a.offset / ppu;
        Vec2 p1 = p0 + a.size / ppu;
        // Atlas rows run top-down: the quad's top edge samples uvMin.y.
        Corner corners[4] = {{{p0.x, p0.y}, {a.uvMin.x, a.uvMax.y}},
                             {{p1.x, p0.y}, {a.uvMax.x, a.uvMax.y}},
                             {{p1.x, p1.y}, {a.uvMax.x, a.uvMin.y}},
                             {{p0.x, p1.y}, {a.uvMin.x, a.uvMin.y}}};
        EmitPolygonFan(text.world, corners, 4, rgba, out);
    }
}

}  // namespace engine
