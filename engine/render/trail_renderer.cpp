/*
 * Samples the node's position once per LateUpdate into a list ordered by time, and drops points
 * from the front as they age out. Submit walks the list backwards from the node and gives each
 * point a width and colour by its age. Ages are measured against the last sample's time, so
 * drawing does not read the clock itself.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace engine {
REGISTER_COMPONENT(TrailRenderer)
    .Property("material", &TrailRenderer::sharedMaterial, &TrailRenderer::SetSharedMaterial)
    .Field("time", &TrailRenderer::time)
    .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
    .Field("startWidth", &TrailRenderer::startWidth)
    .Field("endWidth", &TrailRenderer::endWidth)
    .Field("startColor", &TrailRenderer::startColor)
    .Field("endColor", &TrailRenderer::endColor)
    .Field("emitting", &TrailRenderer::emitting)
    .Field("blend", &TrailRenderer::blend);

void TrailRenderer::Clear() { points_.clear(); }

Vec3 TrailRenderer::GetPosition(int index) const {
    // An index out of range yields the origin instead of failing.
    if (index < 0 || index >= positionCount()) return Vec3(0);
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::LateUpdate() { Sample(Time::time()); }

void TrailRenderer::Sample(float now) {
    lastSample_ = now;
    float life = std::max(time, 0.0f);
    // Points are in time order, so everything before the first live one has expired and can be
    // erased as one block.
    auto expired = std::find_if(points_.begin(), points_.end(), [&](const Point& p) { return now - p.time <= life; });
    points_.erase(points_.begin(), expired);
    // With emission off, the points already kept still age and expire above, so the trail fades
    // out.
    if (!emitting) return;
    Vec3 here = transform().position();
    if (!math::IsFinite(here)) return;
    if (points_.empty() || math::Distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back({here, now});
}

void TrailRenderer::Submit(const SubmitContext& context) const {
    // A lifetime of zero or less draws nothing, which also keeps the division by time below valid.
    if (points_.empty() || time <= 0) return;
    thread_local std::vector<RibbonPoint> ribbon;
    ribbon.clear();
    Color tint = Params().color;
    auto add = [&](const Vec3& p, float age) {
        // With a time of 0.5, a point aged 0.25 gets t = 0.5, so widths 0.2 and 0 give 0.1.
        float t = std::clamp(age / time, 0.0f, 1.0f);  // 0 at the node, 1 when about to expire
        ribbon.push_back({p, startWidth + (endWidth - startWidth) * t, Lerp(startColor, endColor, t) * tint});
    };
    // Newest first, from the node itself, so the strip starts where the node is now.
    Vec3 head = transform().position();
    bool fromNode = emitting && math::IsFinite(head);
    if (fromNode) add(head, 0);
    for (auto it = points_.rbegin(); it != points_.rend(); ++it) {
        // A point just sampled at the node would repeat the head and add a strip segment of no
        // length.
        if (fromNode && math::Distance(head, it->position) < 1e-4f) continue;
        add(it->position, lastSample_ - it->time);
    }
    context.list.DrawRibbon(ribbon, blend, gameObject().layer(), false);
}

}  // namespace engine
