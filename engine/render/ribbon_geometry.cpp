/*
 * Turns ribbons and particles into camera-facing triangles on the CPU. ViewBasis takes the
 * camera's position and axes from its matrices; BuildRibbon widens a path of points into a strip
 * with optional round ends, and BuildParticles makes one rotated quad per particle. Both append to
 * the geometry they are given and number their indices from out.Base(), read before their own
 * vertices go in, so several draws can share one buffer. Points and particles whose position is
 * not finite are skipped.
 */
#include "engine/render/ribbon_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

constexpr int kCapSegments = 6;
constexpr float kMinSpacing = 1e-3f;
constexpr float kMaxMiter = 2.0f;

Vec3 SideFor(const Vec3& direction, const Vec3& toEye, const Vec3& fallback) {
    Vec3 side = glm::cross(direction, toEye);
    float len = glm::length(side);
    // The cross product vanishes when the line points at the eye; the fallback avoids a division
    // by zero there.
    return len > 1e-6f ? side / len : fallback;
}

void PushVertex(DynamicGeometry& out, const Vec3& p, Vec2 uv, Color c) { out.vertices.push_back({p, uv, c.ToRgba8()}); }

// Half disc at an end of the strip; centre at v = 0.5, rim at the soft edge.
void Cap(DynamicGeometry& out, const RibbonPoint& end, const Vec3& side, const Vec3& outward, float u) {
    uint32_t center = out.Base();
    uint32_t rgba = end.color.ToRgba8();
    out.vertices.push_back({end.position, Vec2(u, 0.5f), rgba});
    float r = end.width * 0.5f;
    for (int i = 0; i <= kCapSegments; ++i) {
        // Sweeps from side through outward to -side in steps of 30 degrees, giving seven rim
        // vertices and six triangles.
        float a = math::kPi * static_cast<float>(i) / kCapSegments;
        Vec3 dir = side * std::cos(a) + outward * std::sin(a);
        out.vertices.push_back({end.position + dir * r, Vec2(u, 0.0f), rgba});
    }
    for (uint32_t i = 0; i < kCapSegments; ++i) out.indices.insert(out.indices.end(), {center, center + 1 + i, center + 2 + i});
}

}  // namespace

ViewBasis ViewBasis::FromView(const Mat4& view, const Mat4& projection) {
    Mat4 inv = glm::inverse(view);
    ViewBasis b;
    b.position = Vec3(inv[3]);
    b.right = math::Normalized(Vec3(inv[0]));
    b.up = math::Normalized(Vec3(inv[1]));
    // The third column is used without negation, so the camera looks along +z in view space; ToEye
    // relies on this when it returns -forward.
    b.forward = math::Normalized(Vec3(inv[2]));
    // glm matrices are column-major, so clip w is z * projection[2][3] + projection[3][3]. With 0
    // and 1 it stays 1 at any depth, which means no perspective.
    b.orthographic = projection[3][3] == 1.0f && projection[2][3] == 0.0f;
    return b;
}

Vec3 ViewBasis::ToEye(const Vec3& p) const {
    if (orthographic) return -forward;
    Vec3 d = math::Normalized(position - p);
    return d == Vec3(0) ? -forward : d;
}

void BuildRibbon(std::span<const RibbonPoint> input, const ViewBasis& view, bool roundCaps, DynamicGeometry& out) {
    thread_local std::vector<RibbonPoint> pts;
    pts.clear();
    for (const RibbonPoint& p : input) {
        if (!math::IsFinite(p.position)) continue;
        // Measured from the last point kept, not the last one read: of points 0.4 mm apart the
        // first and fourth stay, where comparing neighbours would drop all but the first.
        if (!pts.empty() && math::Distance(pts.back().position, p.position) < kMinSpacing) continue;
        pts.push_back(p);
    }
    if (pts.size() < 2) return;
    float total = 0;
    for (size_t i = 1; i < pts.size(); ++i) total += math::Distance(pts[i - 1].position, pts[i].position);
    uint32_t base = out.Base();
    Vec3 side = view.right;
    float along = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const RibbonPoint& p = pts[i];
        Vec3 toEye = view.ToEye(p.position);
        Vec3 dIn = i > 0 ? math::Normalized(p.position - pts[i - 1].position) : Vec3(0);
        Vec3 dOut = i + 1 < pts.size() ? math::Normalized(pts[i + 1].position - p.position) : Vec3(0);
        Vec3 sIn = i > 0 ? SideFor(dIn, toEye, side) : Vec3(0);
        Vec3 sOut = i + 1 < pts.size() ? SideFor(dOut, toEye, side) : Vec3(0);
        Vec3 miter = math::Normalized(sIn + sOut);
        // On a path that doubles straight back the two sides are opposite and cancel out, so one
        // of them is used alone.
        if (miter == Vec3(0)) miter = i > 0 ? sIn : sOut;
        float reference = glm::dot(miter, i > 0 ? sIn : sOut);
        // Widens the joint so the strip keeps its width through a bend: a 90 degree turn gives 1 /
        // cos(45) = 1.41. Turns sharper than 120 degrees are held at 2, or the corner would shoot
        // far out.
        float scale = std::min(1.0f / std::max(reference, 1e-3f), kMaxMiter);
        side = miter;
        if (i > 0) along += math::Distance(pts[i - 1].position, p.position);
        float u = total > 0 ? along / total : 0;
        Vec3 offset = miter * (p.width * 0.5f * scale);
        PushVertex(out, p.position - offset, Vec2(u, 0), p.color);
        PushVertex(out, p.position + offset, Vec2(u, 1), p.color);
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        // Point i owns vertices base + 2i (v = 0) and base + 2i + 1 (v = 1), so a + 2 and a + 3
        // belong to the next point.
        uint32_t a = base + i * 2;
        out.indices.insert(out.indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    if (!roundCaps) return;
    size_t n = pts.size();
    Vec3 startDir = math::Normalized(pts[1].position - pts[0].position);
    Vec3 endDir = math::Normalized(pts[n - 1].position - pts[n - 2].position);
    Vec3 startSide = SideFor(startDir, view.ToEye(pts[0].position), view.right);
    Vec3 endSide = SideFor(endDir, view.ToEye(pts[n - 1].position), view.right);
    Cap(out, pts[0], startSide, -startDir, 0.0f);
    // The side is negated along with the change of outward direction, so both caps wind the same
    // way.
    Cap(out, pts[n - 1], -endSide, endDir, 1.0f);
}

void BuildParticles(std::span<const ParticleQuad> quads, const ViewBasis& view, DynamicGeometry& out) {
    for (const ParticleQuad& q : quads) {
        if (!math::IsFinite(q.position)) continue;
        float a = q.rotation * math::kDeg2Rad;
        float c = std::cos(a), s = std::sin(a);
        // r and u are half-axes turned within the camera plane: at 90 degrees r points along up
        // and u along -right.
        Vec3 r = (view.right * c + view.up * s) * (q.size.x * 0.5f);
        Vec3 u = (view.up * c - view.right * s) * (q.size.y * 0.5f);
        uint32_t base = out.Base();
        uint32_t rgba = q.color.ToRgba8();
        out.vertices.push_back({q.position - r - u, Vec2(0, 0), rgba});
        out.vertices.push_back({q.position + r - u, Vec2(1, 0), rgba});
        out.vertices.push_back({q.position + r + u, Vec2(1, 1), rgba});
        out.vertices.push_back({q.position - r + u, Vec2(0, 1), rgba});
        out.indices.insert(out.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

}  // namespace engine
