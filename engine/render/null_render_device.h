// render/null_render_device: the headless backend; keeps ids and counts what a frame would
// draw, so batching and the frame loop run without a GPU.
#pragma once

#include <unordered_set>

#include "engine/render/render_device.h"

namespace engine {

class NullRenderDevice final : public RenderDevice {
public:
    std::string_view Name() const override { return "null"; }
    bool IsNull() const override { return true; }

    MeshId CreateMesh(const MeshData& mesh) override;
    void DestroyMesh(MeshId mesh) override { meshes_.erase(mesh); }
    TextureId CreateTexture(const TextureDesc& desc, const uint8_t* texels) override;
    void UpdateTexture(TextureId, int, int, int, int, const uint8_t*, int) override {}
    void DestroyTexture(TextureId texture) override { textures_.erase(texture); }

    void Execute(const DrawPlan& plan, int surfaceWidth, int surfaceHeight) override;
    std::optional<Image> ReadFrame() override { return std::nullopt; }
    const DeviceStats& LastStats() const override { return stats_; }
    int MsaaSamples() const override { return 0; }

    size_t LiveMeshes() const { return meshes_.size(); }
    size_t LiveTextures() const { return textures_.size(); }

private:
    uint32_t nextId_ = 1;
    std::unordered_set<uint32_t> meshes_;
    std::unordered_set<uint32_t> textures_;
    DeviceStats stats_;
};

}  // namespace engine
