// render/camera_math: camera descriptions from a placement, and the projection of world
// points to screen pixels and back (bottom-left origin, y up).
#pragma once

#include "engine/render/render_types.h"

namespace engine {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};  // unit length
};

// A perspective camera at position looking along rotation's +z. fov is vertical, degrees.
CameraDesc PerspectiveCamera(const Vec3& position, const Quat& rotation, float fovYDegrees, float aspect,
                             float nearPlane = 0.3f, float farPlane = 1000.0f);
// A camera whose units are pixels of a width x height surface, origin bottom-left, for
// screen-space UI; it clears depth only and draws after cameras of lower depth.
CameraDesc OverlayCamera(float width, float height, float depth = 100.0f);

// Screen pixels of a world point for a camera drawn into a surface of the given size;
// z is the distance in front of the camera along its forward axis (negative behind it).
Vec3 WorldToScreenPoint(const CameraDesc& camera, const Vec3& world, float surfaceWidth, float surfaceHeight);
// The ray from the camera through a screen pixel (z of the pixel ignored).
Ray ScreenPointToRay(const CameraDesc& camera, const Vec2& screen, float surfaceWidth, float surfaceHeight);

}  // namespace engine
