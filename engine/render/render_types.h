// render/render_types: the small value types shared by the render list, the frame builder and
// the devices: resource ids, shader kinds, blending, cameras and the light.
#pragma once

#include <cstdint>

#include "engine/core/enum_text.h"
#include "engine/assets/material.h"  // ShaderKind: lit, unlit, transparent
#include "engine/core/math.h"
#include "engine/render/color.h"
#include "engine/render/rect.h"

namespace engine {

// Device resources; 0 is "none". Ids are owned by the renderer that created them.
using MeshId = uint32_t;
using TextureId = uint32_t;

// ShaderKind (from the material): Lit has the directional light, ambient and shadows; Unlit is
// colour times texture; Transparent is lit and alpha blended, drawn back to front after the
// opaque meshes.

// Bit of a layer index in a culling mask; layers outside 0..31 are in no mask.
inline uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? (1u << layer) : 0u; }

enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

template <>
struct EnumText<BlendMode> {
    static constexpr std::string_view kName = "BlendMode";
    static constexpr std::array<std::pair<BlendMode, std::string_view>, 3> kValues{{
        {BlendMode::Opaque, "Opaque"},
        {BlendMode::Alpha, "Alpha"},
        {BlendMode::Additive, "Additive"},
    }};
};

enum class CameraClear : uint8_t {
    Color,    // colour and depth
    Depth,    // depth only: draws over what earlier cameras drew
    Nothing,
};

struct CameraDesc {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 position{0};          // world, for sorting and camera-facing geometry
    CameraClear clear = CameraClear::Color;
    Color clearColor{0.19f, 0.30f, 0.47f, 1};
    float depth = 0;           // draw order: lower first
    uint32_t cullingMask = ~0u;  // bit per layer index 0..31
    RectF viewport{0, 0, 1, 1};  // fraction of the surface
};

struct DirectionalLight {
    // Where the light travels: from above, behind the left shoulder of a camera looking
    // along +z, low enough that shadows show height from a high camera.
    Vec3 direction = math::Normalized(Vec3(0.45f, -0.8f, 0.4f));
    Color color{1.0f, 0.95f, 0.86f, 1};
    float intensity = 1.0f;
    Color ambientSky{0.56f, 0.62f, 0.74f, 1};
    Color ambientGround{0.34f, 0.31f, 0.29f, 1};
    bool shadows = true;
    float shadowStrength = 0.7f;  // 0 none, 1 black
    float shadowDistance = 60.0f;  // metres from the camera that receive shadows
};

}  // namespace engine
