/*
 * Edits a list of points and submits it as one ribbon whose width and colour run from the first
 * point to the last. The setters only change the list; placement, tint and interpolation are
 * worked out anew in each Submit, so edits show at the next one.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace engine {

REGISTER_COMPONENT(LineRenderer)
    .Property("material", &LineRenderer::sharedMaterial, &LineRenderer::SetSharedMaterial)
    .Field("startWidth", &LineRenderer::startWidth)
    .Field("endWidth", &LineRenderer::endWidth)
    .Field("startColor", &LineRenderer::startColor)
    .Field("endColor", &LineRenderer::endColor)
    .Field("useWorldSpace", &LineRenderer::useWorldSpace)
    .Field("loop", &LineRenderer::loop)
    .Property(
        "positions", [](const LineRenderer& l) { return l.positions(); },
        [](LineRenderer& l, std::vector<Vec3> p) { l.SetPositions(p); });

void LineRenderer::SetPositionCount(int count) {
    count = std::max(count, 0);
    // Growing repeats the last point, so added points extend the line by zero length: going from 2
    // points to 4 gives a, b, b, b.
    Vec3 fill = positions_.empty() ? Vec3(0) : positions_.back();
    positions_.resize(static_cast<size_t>(count), fill);
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
    if (index < 0 || index >= positionCount()) {
        Log::Error("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range (count " +
                   std::to_string(positionCount()) + ") on " + gameObject().name());
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3(0);
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> positions) { positions_.assign(positions.begin(), positions.end()); }

void LineRenderer::Submit(const SubmitContext& context) const {
    size_t n = positions_.size();
    if (n < 2) return;
    // Kept per thread so its capacity is reused between submits; it must be cleared first, or
    // points of the previous line would be drawn too.
    thread_local std::vector<RibbonPoint> points;
    points.clear();
    Color tint = Params().color;
    Mat4 toWorld = useWorldSpace ? Mat4(1.0f) : transform().localToWorldMatrix();
    // A loop repeats the first point at the end. With 3 points, total is 4, i % n visits 0, 1, 2,
    // 0, and t runs 0, 1/3, 2/3, 1. t follows the point index, not the distance along the line.
    size_t total = loop ? n + 1 : n;
    for (size_t i = 0; i < total; ++i) {
        float t = total > 1 ? static_cast<float>(i) / static_cast<float>(total - 1) : 0;
        Vec3 p = Vec3(toWorld * Vec4(positions_[i % n], 1));
        points.push_back({p, startWidth + (endWidth - startWidth) * t, Lerp(startColor, endColor, t) * tint});
    }
    context.list.DrawRibbon(points, BlendMode::Alpha, gameObject().layer(), roundCaps && !loop);
}

}  // namespace engine
