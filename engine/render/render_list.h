// render/render_list: what the scene wants drawn this frame, filled by the scene-facing
// components and read once by the renderer. Everything is in world space (the UI in its
// canvas space); each draw carries the layer the cameras' culling masks test.
// Cleared and refilled every frame; keeps its capacity so a steady frame does not allocate.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_text.h"
#include "engine/render/render_types.h"
#include "engine/render/text_layout.h"

namespace engine {

struct MaterialParams {
    Color color = Color::White();
    ShaderKind shader = ShaderKind::Lit;
    TextureId texture = 0;  // 0: plain white
};

struct MeshDraw {
    MeshId mesh = 0;
    MaterialParams material;
    Mat4 world{1.0f};
    int layer = 0;
    bool castShadows = true;
};

// A camera-facing ribbon through points; lines use one width and colour, trails vary both.
struct RibbonPoint {
    Vec3 position{0};
    float width = 0.1f;  // metres
    Color color = Color::White();
};

struct RibbonDraw {
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
    BlendMode blend = BlendMode::Alpha;
    bool roundCaps = true;
    int layer = 0;
};

struct ParticleQuad {
    Vec3 position{0};
    Vec2 size{0.2f};      // metres
    float rotation = 0;   // degrees around the view axis
    Color color = Color::White();
};

struct ParticleDraw {
    uint32_t first = 0;
    uint32_t count = 0;
    TextureId texture = 0;  // 0: a soft round dot
    BlendMode blend = BlendMode::Alpha;
    int layer = 0;
};

enum class FillMethod : uint8_t { None, Horizontal, Vertical, Radial360 };

template <>
struct EnumText<FillMethod> {
    static constexpr std::string_view kName = "FillMethod";
    static constexpr std::array<std::pair<FillMethod, std::string_view>, 4> kValues{{
        {FillMethod::None, "None"},
        {FillMethod::Horizontal, "Horizontal"},
        {FillMethod::Vertical, "Vertical"},
        {FillMethod::Radial360, "Radial360"},
    }};
};
// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial360 0 bottom, 1 right, 2 top, 3 left.
struct UiQuad {
    Mat4 world{1.0f};        // canvas (or world) placement of the element
    RectF rect;              // in the element's own units, around its pivot
    Color color = Color::White();
    TextureId texture = 0;   // 0: plain colour
    RectF uv{0, 0, 1, 1};    // texture area; y up (0 is the image's bottom row)
    FillMethod fill = FillMethod::None;
    float fillAmount = 1;
    int fillOrigin = 0;
    bool fillClockwise = true;
};

struct TextDraw {
    Mat4 world{1.0f};
    RectF rect;
    std::string text;  // UTF-8
    TextStyle style;
    Color color = Color::White();
};

class RenderList {
public:
    void Clear();

    void AddCamera(const CameraDesc& camera) { cameras_.push_back(camera); }
    void SetLight(const DirectionalLight& light) { light_ = light; hasLight_ = true; }

    void DrawMesh(MeshId mesh, const MaterialParams& material, const Mat4& world, int layer = 0,
                  bool castShadows = true);
    // A polyline of one width (metres) and colour; fewer than two points draw nothing.
    void DrawLine(std::span<const Vec3> points, float width, Color color, int layer = 0);
    void DrawRibbon(std::span<const RibbonPoint> points, BlendMode blend, int layer = 0, bool roundCaps = true);
    void DrawParticles(std::span<const ParticleQuad> quads, TextureId texture, BlendMode blend, int layer = 0);
    // UI quads and texts draw after the 3D content of a camera, in the order given.
    void DrawUiQuad(const UiQuad& quad, int layer);
    void DrawText(const TextDraw& text, int layer);
    void DrawText(const Mat4& world, const RectF& rect, std::string_view text, const TextStyle& style, Color color,
                  int layer);

    struct UiItem {
        bool isText = false;
        uint32_t index = 0;  // into UiQuads() or Texts()
        int layer = 0;
    };

    const std::vector<CameraDesc>& Cameras() const { return cameras_; }
    const DirectionalLight* Light() const { return hasLight_ ? &light_ : nullptr; }
    const std::vector<MeshDraw>& Meshes() const { return meshes_; }
    const std::vector<RibbonDraw>& Ribbons() const { return ribbons_; }
    const std::vector<RibbonPoint>& RibbonPoints() const { return ribbonPoints_; }
    const std::vector<ParticleDraw>& ParticleDraws() const { return particleDraws_; }
    const std::vector<ParticleQuad>& Particles() const { return particles_; }
    const std::vector<UiItem>& UiItems() const { return uiItems_; }
    const std::vector<UiQuad>& UiQuads() const { return uiQuads_; }
    const TextDraw& Text(uint32_t index) const { return texts_[index]; }
    size_t TextCount() const { return textCount_; }

private:
    std::vector<CameraDesc> cameras_;
    DirectionalLight light_;
    bool hasLight_ = false;
    std::vector<MeshDraw> meshes_;
    std::vector<RibbonDraw> ribbons_;
    std::vector<RibbonPoint> ribbonPoints_;
    std::vector<ParticleDraw> particleDraws_;
    std::vector<ParticleQuad> particles_;
    std::vector<UiItem> uiItems_;
    std::vector<UiQuad> uiQuads_;
    // Texts are reused in place (not cleared) so their strings keep their buffers.
    std::vector<TextDraw> texts_;
    size_t textCount_ = 0;
};

}  // namespace engine
