// Helpers of the stroke code: the world point under a screen pixel on one physics layer, and the
// points of a quadratic curve. Main thread only (the ray uses the scene's physics).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace game {

// The ray through screen pixel (x, y) (depth 0) from camera, cast up to distance units against
// the named layer only; the hit point, or nothing (also without a camera or with an unknown
// layer name).
std::optional<engine::Vec3> RayToPoint(engine::Vec2 screenPoint, float distance, std::string_view layerName,
                                       const engine::Camera* camera);

// count points of (1-t)^2 start + 2t(1-t) mid + t^2 end at t = 0, 1/count, ... (count-1)/count,
// the last one then replaced by end, so the curve always reaches end. Empty for count <= 0.
std::vector<engine::Vec3> Bezier(const engine::Vec3& start, const engine::Vec3& mid, const engine::Vec3& end,
                                 int count);

}  // namespace game
