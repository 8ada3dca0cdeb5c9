/*
 * Turns a scene camera's settings and transform into a CameraDesc, and finds and orders the
 * cameras of the current scene. Describe() is the centre: it repairs unusable planes and angles,
 * and the conversions between screen and world go through it afresh on each call, so they follow
 * the current transform, settings and screen size. Layer names are resolved once, into bits of
 * cullingMask.
 */
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Skybox clears to the background colour, just as SolidColor does.
CameraClear ToClear(CameraClearFlags flags) {
    switch (flags) {
        case CameraClearFlags::Skybox:
        case CameraClearFlags::SolidColor: return CameraClear::Color;
        case CameraClearFlags::Depth: return CameraClear::Depth;
        case CameraClearFlags::Nothing: return CameraClear::Nothing;
    }
    return CameraClear::Color;
}

}  // namespace

// hiddenLayers has no field behind it: setting it clears bits in cullingMask, and reading it gives
// an empty list.
REGISTER_COMPONENT(Camera)
    .Field("fieldOfView", &Camera::fieldOfView)
    .Field("nearClipPlane", &Camera::nearClipPlane)
    .Field("farClipPlane", &Camera::farClipPlane)
    .Field("orthographic", &Camera::orthographic)
    .Field("orthographicSize", &Camera::orthographicSize)
    .Field("clearFlags", &Camera::clearFlags)
    .Field("backgroundColor", &Camera::backgroundColor)
    .Field("cullingMask", &Camera::cullingMask)
    .Field("depth", &Camera::depth)
    .Property(
        "hiddenLayers", [](const Camera&) { return std::vector<std::string>{}; },
        [](Camera& c, std::vector<std::string> names) { c.HideLayers(names); });

Camera* Camera::main() {
    for (Camera* c : Scene::Current().FindObjectsOfType<Camera>())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras = Scene::Current().FindObjectsOfType<Camera>();
    // The stable sort keeps cameras of equal depth in the order the scene returned them.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cameras;
}

void Camera::HideLayers(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warning("Camera: unknown layer \"" + name + "\" in hiddenLayers");
            continue;
        }
        // Bits are only cleared here, so layers hidden by earlier calls stay hidden.
        cullingMask = static_cast<int>(static_cast<uint32_t>(cullingMask) & ~LayerBit(layer));
    }
}

float Camera::aspect() const {
    float w = rect.width * static_cast<float>(Screen::width());
    float h = rect.height * static_cast<float>(Screen::height());
    // A viewport without height gives 1 instead of a division by zero.
    return h > 0 ? w / h : 1.0f;
}

CameraDesc Camera::Describe() const {
    const Transform& t = transform();
    // Keeps the near plane above zero and the far plane beyond it: near 5 with far 2 gives far
    // 5.001.
    float nearPlane = std::max(nearClipPlane, 1e-4f), farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    CameraDesc desc = PerspectiveCamera(t.position(), t.rotation(), std::clamp(fieldOfView, 1.0f, 179.0f), aspect(),
                                        nearPlane, farPlane);
    if (orthographic) {
        // Only the projection is replaced; the view matrix built above serves both kinds. Size 5
        // at aspect 2 shows 20 by 10 units.
        float h = orthographicSize, w = h * aspect();
        desc.projection = math::Orthographic(-w, w, -h, h, nearPlane, farPlane);
    }
    desc.clear = ToClear(clearFlags);
    desc.clearColor = backgroundColor;
    desc.depth = depth;
    desc.cullingMask = static_cast<uint32_t>(cullingMask);
    desc.viewport = rect;
    return desc;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return engine::WorldToScreenPoint(Describe(), world, static_cast<float>(Screen::width()),
                                      static_cast<float>(Screen::height()));
}

Ray Camera::ScreenPointToRay(const Vec3& screen) const {
    return engine::ScreenPointToRay(Describe(), Vec2(screen), static_cast<float>(Screen::width()),
                                    static_cast<float>(Screen::height()));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    Ray ray = ScreenPointToRay(screen);
    // The ray starts on the near plane; walk along it until z in front of the camera.
    Vec3 forward = transform().forward();
    float along = glm::dot(ray.direction, forward);
    float startDepth = glm::dot(ray.origin - transform().position(), forward);
    // Dividing by along turns depth into length on a slanted ray: with z 10, startDepth 0.4 and
    // along 0.8, t is 12. A ray nearly perpendicular to forward stays at its origin.
    float t = along > 1e-6f ? (screen.z - startDepth) / along : 0.0f;
    return ray.origin + ray.direction * t;
}

}  // namespace engine
