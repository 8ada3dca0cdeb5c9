#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/gl/gl_render_device.h"
#include "engine/render/null_render_device.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

// Below this radius on screen (pixels) the coarse version of a primitive looks the same.
constexpr float kLowDetailPixels = 36.0f;

Image RibbonProfile() {
    // Opaque core, edges softened over the outer tenth on each side.
    Image img(1, 64);
    for (int y = 0; y < 64; ++y) {
        // v runs across the ribbon through pixel centres. Row 0 has v = 0.0078 and edge 0.078,
        // which the smoothstep below turns into alpha 0.017; rows 6 to 57 are fully opaque.
        float v = (static_cast<float>(y) + 0.5f) / 64.0f;
        float edge = std::min(v, 1.0f - v) / 0.1f;
        float a = std::clamp(edge, 0.0f, 1.0f);
        img.SetPixel(0, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
    }
    return img;
}

Image SoftDot() {
    constexpr int kSize = 64;
    Image img(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Vec2 d = (Vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) / (kSize * 0.5f) - 1.0f;
            // Close to 1 at the centre and 0 at the rim. The corner pixels lie at distance 1.39,
            // and without the clamp pow would get a negative base and return NaN.
            float r = std::clamp(1.0f - glm::length(d), 0.0f, 1.0f);
            img.SetPixel(x, y, Color(1, 1, 1, std::pow(r, 1.5f) * (r * (2 - r))));
        }
    return img;
}

}  // namespace

std::unique_ptr<RenderDevice> CreateRenderDevice(bool useGl) {
    if (useGl) {
        if (auto gl = GlRenderDevice::Create()) return gl;
        Log::Error("render: GL ES 3 device unavailable; drawing nothing (null device)");
    }
    return std::make_unique<NullRenderDevice>();
}

// builder_ is constructed from fonts_ and atlas_, so those two must stay declared before it in the
// class. device must not be null, since CreateBuiltins uses it at once.
Renderer::Renderer(std::unique_ptr<RenderDevice> device, const FontSearchPaths& fonts)
    : device_(std::move(device)), fonts_(fonts), builder_(fonts_, atlas_) {
    CreateBuiltins();
}

Renderer::~Renderer() = default;

void Renderer::CreateBuiltins() {
    builtins_.white = CreateTexture(Image(1, 1, Color::White()), false);
    builtins_.dot = CreateTexture(SoftDot());
    builtins_.ribbon = CreateTexture(RibbonProfile());
    // Goes straight to the device because the atlas holds one byte per texel, not RGBA, and its
    // rows are not flipped.
    TextureDesc desc{atlas_.Size(), atlas_.Size(), TextureFormat::Coverage, true, false, false};
    builtins_.glyphs = device_->CreateTexture(desc, atlas_.Pixels().data());
    // The whole atlas was just uploaded, so the pending area is dropped to keep the first frame
    // from sending it again.
    atlas_.TakeDirty();
    builder_.SetBuiltins(builtins_);
    for (PrimitiveType type : kAllPrimitives) {
        MeshId mesh = CreateMesh(MakePrimitive(type));
        // Primitive() indexes by enum value, so kAllPrimitives must list each enumerator and the
        // values must run from 0 without gaps.
        primitives_[static_cast<size_t>(type)] = mesh;
        if (auto low = MakePrimitiveLowDetail(type)) builder_.SetLowDetail(mesh, CreateMesh(*low), kLowDetailPixels);
    }
}

MeshId Renderer::CreateMesh(const MeshData& mesh) {
    MeshId id = device_->CreateMesh(mesh);
    if (id) builder_.SetMeshBounds(id, mesh.ComputeBounds());
    return id;
}

void Renderer::DestroyMesh(MeshId mesh) {
    if (mesh) device_->DestroyMesh(mesh);
}

TextureId Renderer::CreateTexture(const Image& image, bool linearFilter, bool repeat) {
    if (image.Empty()) {
        Log::Error("render: cannot make a texture from an empty image");
        return 0;
    }
    Image bottomFirst = image;
    FlipVertically(bottomFirst);
    // The last field is linearFilter again: mipmaps follow the filter choice, so the unfiltered
    // white texel has none.
    TextureDesc desc{image.width, image.height, TextureFormat::Rgba8, linearFilter, repeat, linearFilter};
    return device_->CreateTexture(desc, bottomFirst.rgba.data());
}

void Renderer::DestroyTexture(TextureId texture) {
    if (texture) device_->DestroyTexture(texture);
}

const DrawPlan& Renderer::BuildOnly(const RenderList& list, int surfaceWidth, int surfaceHeight) {
    builder_.Build(list, surfaceWidth, surfaceHeight, plan_);
    return plan_;
}

void Renderer::UploadGlyphs() {
    AtlasRegion dirty = atlas_.TakeDirty();
    if (dirty.Empty()) return;
    // With an atlas 1024 wide, a dirty corner at (8, 2) starts at byte 2 * 1024 + 8 = 2056. Rows
    // of the area are a full atlas width apart, hence the row length passed below.
    const uint8_t* start = atlas_.Pixels().data() + static_cast<size_t>(dirty.y0) * static_cast<size_t>(atlas_.Size()) +
                           static_cast<size_t>(dirty.x0);
    device_->UpdateTexture(builtins_.glyphs, dirty.x0, dirty.y0, dirty.x1 - dirty.x0, dirty.y1 - dirty.y0, start,
                           atlas_.Size());
}

void Renderer::Render(const RenderList& list, int surfaceWidth, int surfaceHeight) {
    // Cameras convert screen points with the size of the surface last drawn. A surface with no
    // pixels (a minimised or rotating window) keeps the last real size: the game's taps, strokes
    // and layout read it, and must not collapse to one pixel because of a draw.
    if (surfaceWidth > 0 && surfaceHeight > 0) Screen::SetSize(surfaceWidth, surfaceHeight);
    BuildOnly(list, surfaceWidth, surfaceHeight);
    // Building the plan can add glyphs to the atlas, so the upload has to sit between the build
    // and the draw.
    UploadGlyphs();
    device_->Execute(plan_, surfaceWidth, surfaceHeight);
}

std::optional<Image> Renderer::CaptureFrame() {
    auto image = device_->ReadFrame();
    if (!image) Log::Warning(std::string("render: no frame to capture on the ") + std::string(device_->Name()) + " device");
    return image;
}

bool Renderer::SaveScreenshot(const std::string& path) {
    auto image = CaptureFrame();
    return image && WritePng(path, *image);
}

}  // namespace engine
