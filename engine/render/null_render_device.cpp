/*
 * Hands out ids and records frame counts without drawing anything. Meshes and textures share one
 * counter starting at 1, so a live mesh and a live texture don't normally have the same id, and 0
 * is left to signal failure.
 */
#include "engine/render/null_render_device.h"

#include "engine/core/log.h"

namespace engine {

MeshId NullRenderDevice::CreateMesh(const MeshData& mesh) {
    if (mesh.vertices.empty() || mesh.indices.empty()) {
        Log::Error("render: mesh without vertices or indices");
        return 0;
    }
    meshes_.insert(nextId_);
    return nextId_++;
}

TextureId NullRenderDevice::CreateTexture(const TextureDesc& desc, const uint8_t*) {
    if (desc.width <= 0 || desc.height <= 0) {
        Log::Error("render: texture with no size");
        return 0;
    }
    textures_.insert(nextId_);
    return nextId_++;
}

void NullRenderDevice::Execute(const DrawPlan& plan, int, int) {
    // Overwrites the counts, so they describe the latest plan rather than a running total.
    stats_.drawCalls = plan.DrawCallCount();
    stats_.instances = plan.instances.size();
    stats_.dynamicVertices = plan.dynamic.vertices.size();
    stats_.passes = plan.passes.size();
}

}  // namespace engine
