/*
 * Builds view and projection matrices and maps points between world space and surface pixels. Both
 * mappings pass through normalised device coordinates and the camera's fractional viewport, so one
 * undoes the other in x and y.
 */
#include "engine/render/camera_math.h"

#include <algorithm>
#include <cmath>

namespace engine {

CameraDesc PerspectiveCamera(const Vec3& position, const Quat& rotation, float fovYDegrees, float aspect,
                             float nearPlane, float farPlane) {
    CameraDesc camera;
    camera.position = position;
    // Unit scale keeps view-space z in world units, which WorldToScreenPoint returns as the
    // distance.
    camera.view = glm::inverse(math::TRS(position, rotation, Vec3(1)));
    camera.projection = math::Perspective(fovYDegrees, aspect > 0 ? aspect : 1.0f, nearPlane, farPlane);
    return camera;
}

CameraDesc OverlayCamera(float width, float height, float depth) {
    CameraDesc camera;
    camera.view = Mat4(1.0f);
    camera.projection = math::Orthographic(0, width, 0, height, -100.0f, 100.0f);
    camera.position = Vec3(width * 0.5f, height * 0.5f, -100.0f);
    camera.clear = CameraClear::Depth;
    camera.depth = depth;
    return camera;
}

Vec3 WorldToScreenPoint(const CameraDesc& camera, const Vec3& world, float surfaceWidth, float surfaceHeight) {
    Vec4 clip = camera.projection * camera.view * Vec4(world, 1.0f);
    float viewZ = (camera.view * Vec4(world, 1.0f)).z;
    // A point in the plane of a perspective camera has w near zero and cannot be divided.
    if (std::abs(clip.w) < 1e-12f) return {0, 0, viewZ};
    Vec3 ndc = Vec3(clip) / clip.w;
    const RectF& v = camera.viewport;
    // For viewport x 0.5, width 0.5 and a 1920 pixel surface, ndc.x 0 lands on pixel 1440.
    float x = (v.x + (ndc.x * 0.5f + 0.5f) * v.width) * surfaceWidth;
    float y = (v.y + (ndc.y * 0.5f + 0.5f) * v.height) * surfaceHeight;
    return {x, y, viewZ};
}

Ray ScreenPointToRay(const CameraDesc& camera, const Vec2& screen, float surfaceWidth, float surfaceHeight) {
    const RectF& v = camera.viewport;
    float w = std::max(v.width * surfaceWidth, 1e-6f), h = std::max(v.height * surfaceHeight, 1e-6f);
    Vec2 ndc((screen.x - v.x * surfaceWidth) / w * 2.0f - 1.0f, (screen.y - v.y * surfaceHeight) / h * 2.0f - 1.0f);
    Mat4 inv = glm::inverse(camera.projection * camera.view);
    Vec4 nearPoint = inv * Vec4(ndc, -1.0f, 1.0f);
    Vec4 farPoint = inv * Vec4(ndc, 1.0f, 1.0f);
    // Dividing by w undoes the projection; the ray starts on the near plane, not at
    // camera.position.
    Vec3 a = Vec3(nearPoint) / nearPoint.w, b = Vec3(farPoint) / farPoint.w;
    return {a, math::Normalized(b - a)};
}

}  // namespace engine
