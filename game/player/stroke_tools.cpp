#include "game/player/stroke_tools.h"

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/scene/layers.h"

namespace game {

std::optional<engine::Vec3> RayToPoint(engine::Vec2 screenPoint, float distance, std::string_view layerName,
                                       const engine::Camera* camera) {
    if (!camera) return std::nullopt;
    int layer = engine::Layers::NameToLayer(layerName);
    if (layer < 0) return std::nullopt;
    engine::Ray ray = camera->ScreenPointToRay(engine::Vec3(screenPoint, 0));
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, distance, 1u << layer)) return std::nullopt;
    return hit.point;
}

std::vector<engine::Vec3> Bezier(const engine::Vec3& start, const engine::Vec3& mid, const engine::Vec3& end,
                                 int count) {
    std::vector<engine::Vec3> points;
    if (count <= 0) return points;
    points.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(count);
        float u = 1 - t;
        points.push_back(u * u * start + 2 * t * u * mid + t * t * end);
    }
    points.back() = end;
    return points;
}

}  // namespace game
