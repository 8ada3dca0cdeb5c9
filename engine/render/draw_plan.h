// render/draw_plan: one frame's draw calls, ready for a device: instance and vertex arenas and,
// per camera, batches in the order they must be drawn. Built on the CPU by the frame builder;
// a device only uploads the arenas and walks the batches.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/render_types.h"

namespace engine {

// Per-instance data of a mesh batch: world matrix and material colour (sRGB, straight alpha).
struct InstanceData {
    Mat4 model{1.0f};
    Vec4 color{1.0f};
};

// Camera-facing and UI geometry built on the CPU; colour packed as bytes r, g, b, a.
struct DynamicVertex {
    Vec3 position{0};
    Vec2 uv{0};
    uint32_t color = 0xFFFFFFFFu;
};

struct DynamicGeometry {
    std::vector<DynamicVertex> vertices;
    std::vector<uint32_t> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    uint32_t Base() const { return static_cast<uint32_t>(vertices.size()); }
};

enum class BatchProgram : uint8_t { Lit, Unlit, Dynamic };
enum class DepthMode : uint8_t { ReadWrite, ReadOnly, Off };

struct DrawBatch {
    BatchProgram program = BatchProgram::Lit;
    BlendMode blend = BlendMode::Opaque;
    DepthMode depth = DepthMode::ReadWrite;
    bool cullBackFaces = true;
    MeshId mesh = 0;         // 0 for dynamic geometry
    TextureId texture = 0;   // never 0: the builder substitutes the white texture
    uint32_t first = 0;      // first instance (mesh) or first index (dynamic)
    uint32_t count = 0;      // instances or indices
};

struct PassPlan {
    CameraDesc camera;
    Mat4 viewProjection{1.0f};
    std::vector<DrawBatch> batches;
};

struct ShadowPlan {
    bool enabled = false;
    Mat4 lightViewProjection{1.0f};
    std::vector<DrawBatch> casters;  // mesh batches over the plan's instances
};

struct DrawPlan {
    std::vector<InstanceData> instances;
    DynamicGeometry dynamic;
    std::vector<PassPlan> passes;  // in draw order
    ShadowPlan shadow;
    DirectionalLight light;

    void Clear();
    size_t DrawCallCount() const;
};

inline void DrawPlan::Clear() {
    instances.clear();
    dynamic.Clear();
    for (PassPlan& pass : passes) pass.batches.clear();
    passes.clear();
    shadow.enabled = false;
    shadow.casters.clear();
}

inline size_t DrawPlan::DrawCallCount() const {
    size_t n = shadow.enabled ? shadow.casters.size() : 0;
    for (const PassPlan& pass : passes) n += pass.batches.size();
    return n;
}

}  // namespace engine
