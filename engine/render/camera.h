// render/camera: the scene component that looks at the scene through its node: field of view,
// clear flags, culling mask by layer, draw order (depth) and viewport; converts world points to
// screen pixels and screen pixels to rays (bottom-left origin, y up). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/enum_text.h"
#include "engine/render/camera_math.h"
#include "engine/render/render_types.h"
#include "engine/scene/component.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

template <>
struct EnumText<CameraClearFlags> {
    static constexpr std::string_view kName = "CameraClearFlags";
    static constexpr std::array<std::pair<CameraClearFlags, std::string_view>, 4> kValues{{
        {CameraClearFlags::Skybox, "Skybox"},
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::Depth, "Depth"},
        {CameraClearFlags::Nothing, "Nothing"},
    }};
};

class Camera : public Component {
    FF_COMPONENT(Camera)
public:
    // ---- settings (serialised) ----
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;  // half the view's height in metres
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1;  // bit per layer; -1 sees every layer
    float depth = 0;       // cameras draw in increasing depth
    RectF rect{0, 0, 1, 1};  // viewport as a fraction of the screen

    // The enabled camera tagged "MainCamera" (the first one made), or null.
    static Camera* main();
    // Enabled cameras of the current scene, in draw order.
    static std::vector<Camera*> allCameras();

    bool Sees(int layer) const { return (static_cast<uint32_t>(cullingMask) & LayerBit(layer)) != 0; }
    // Clears the bits of layers named in names (unknown names are logged and skipped).
    void HideLayers(const std::vector<std::string>& names);

    float aspect() const;  // of its viewport on the screen
    CameraDesc Describe() const;
    // Screen pixels (x, y) and the distance in front of the camera (z).
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // The ray from the camera through screen pixel (x, y); z is ignored.
    Ray ScreenPointToRay(const Vec3& screen) const;
    // The world point at screen (x, y) and distance z in front of the camera.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
};

}  // namespace engine
