// render/render_device: the backend interface under the renderer: resources by id and the
// execution of a finished draw plan. GL ES 3 and null backends implement it.
// Main thread only; a GL device needs its context current on that thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/render/draw_plan.h"
#include "engine/render/image.h"
#include "engine/render/mesh_data.h"

namespace engine {

enum class TextureFormat : uint8_t {
    Rgba8,     // colour with straight alpha
    Coverage,  // one byte per texel, sampled as white with that alpha (glyphs)
};

struct TextureDesc {
    int width = 0;
    int height = 0;
    TextureFormat format = TextureFormat::Rgba8;
    bool linearFilter = true;
    bool repeat = false;
    bool mipmaps = false;
};

struct DeviceStats {
    size_t drawCalls = 0;
    size_t instances = 0;
    size_t dynamicVertices = 0;
    size_t passes = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual std::string_view Name() const = 0;
    virtual bool IsNull() const = 0;

    // Ids start at 1; 0 means failure (logged).
    virtual MeshId CreateMesh(const MeshData& mesh) = 0;
    virtual void DestroyMesh(MeshId mesh) = 0;
    // Rows are given in upload order: row 0 is texture coordinate t = 0.
    virtual TextureId CreateTexture(const TextureDesc& desc, const uint8_t* texels) = 0;
    virtual void UpdateTexture(TextureId texture, int x, int y, int width, int height, const uint8_t* texels,
                               int rowLength) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;

    // Draws the plan into the surface (pixels) and leaves it ready to present.
    virtual void Execute(const DrawPlan& plan, int surfaceWidth, int surfaceHeight) = 0;
    // The last executed frame, top row first; empty when the device cannot read back.
    virtual std::optional<Image> ReadFrame() = 0;
    virtual const DeviceStats& LastStats() const = 0;
    virtual int MsaaSamples() const = 0;
};

}  // namespace engine
