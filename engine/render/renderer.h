// render/renderer: draws a frame's render list through a device (GL ES 3 or null), owns the
// built-in meshes and textures, the system fonts and the glyph atlas; screenshots to PNG.
// Depends on core, stb and a RenderDevice. Never touches scene state or reads content files.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/draw_plan.h"
#include "engine/render/font.h"
#include "engine/render/frame_builder.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/primitives.h"
#include "engine/render/render_device.h"
#include "engine/render/render_list.h"

namespace engine {

// A GL ES 3 device when useGl and a context is current, else (logged) the null device.
std::unique_ptr<RenderDevice> CreateRenderDevice(bool useGl);

class Renderer {
public:
    explicit Renderer(std::unique_ptr<RenderDevice> device, const FontSearchPaths& fonts = FontSearchPaths::System());
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    MeshId Primitive(PrimitiveType type) const { return primitives_[static_cast<size_t>(type)]; }
    MeshId CreateMesh(const MeshData& mesh);
    void DestroyMesh(MeshId mesh);
    // Images are top row first; uv (0, 0) samples the bottom-left texel.
    TextureId CreateTexture(const Image& image, bool linearFilter = true, bool repeat = false);
    void DestroyTexture(TextureId texture);

    // Builds the frame on the CPU, then has the device draw it. surface in pixels; it also
    // becomes the Screen size the cameras use.
    void Render(const RenderList& list, int surfaceWidth, int surfaceHeight);
    // Only the CPU part of Render (for measuring and for tests of batching).
    const DrawPlan& BuildOnly(const RenderList& list, int surfaceWidth, int surfaceHeight);

    // The last rendered frame; empty (logged) on the null device.
    std::optional<Image> CaptureFrame();
    bool SaveScreenshot(const std::string& path);

    const DrawPlan& LastPlan() const { return plan_; }
    RenderDevice& Device() { return *device_; }
    const FontLibrary& Fonts() const { return fonts_; }
    TextLayouter& Text() { return builder_.Layouter(); }
    const BuiltinTextures& Builtins() const { return builtins_; }

private:
    void CreateBuiltins();
    void UploadGlyphs();

    std::unique_ptr<RenderDevice> device_;
    FontLibrary fonts_;
    GlyphAtlas atlas_;
    FrameBuilder builder_;
    DrawPlan plan_;
    BuiltinTextures builtins_;
    std::array<MeshId, std::size(kAllPrimitives)> primitives_{};
};

}  // namespace engine
