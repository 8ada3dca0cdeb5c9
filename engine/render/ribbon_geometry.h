// render/ribbon_geometry: camera-facing strips through points (lines and trails) and
// camera-facing particle quads, built on the CPU into dynamic geometry.
// Ribbon uv: u runs along the strip (0..1), v across it (0 and 1 at the edges, 0.5 on the
// centre line) so the ribbon texture can soften the edges.
#pragma once

#include <span>

#include "engine/render/draw_plan.h"
#include "engine/render/render_list.h"

namespace engine {

struct ViewBasis {
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    Vec3 right{1, 0, 0};
    Vec3 up{0, 1, 0};
    bool orthographic = false;

    static ViewBasis FromView(const Mat4& view, const Mat4& projection);
    // Direction from a point towards the eye.
    Vec3 ToEye(const Vec3& p) const;
};

// Appends triangles; points closer together than a millimetre are merged.
void BuildRibbon(std::span<const RibbonPoint> points, const ViewBasis& view, bool roundCaps, DynamicGeometry& out);
void BuildParticles(std::span<const ParticleQuad> quads, const ViewBasis& view, DynamicGeometry& out);

}  // namespace engine
