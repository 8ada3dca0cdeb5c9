// render/frame_builder: turns a render list into a draw plan on the CPU: per camera in draw
// order, frustum culling, opaque meshes batched by material and mesh, transparent meshes,
// lines, trails and particles back to front, then UI in submission order; shadow casters for
// the first camera that draws lit meshes. Backend-independent; main thread only.
#pragma once

#include <vector>

#include "engine/render/draw_plan.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/mesh_data.h"
#include "engine/render/render_list.h"
#include "engine/render/text_layout.h"

namespace engine {

struct BuiltinTextures {
    TextureId white = 0;     // 1x1 white
    TextureId dot = 0;       // soft round particle
    TextureId ribbon = 0;    // soft-edged strip across v
    TextureId glyphs = 0;    // the glyph atlas (single channel, white block at its corner)
};

class FrameBuilder {
public:
    FrameBuilder(const FontLibrary& fonts, GlyphAtlas& atlas) : atlas_(atlas), layouter_(fonts) {}

    void SetBuiltins(const BuiltinTextures& textures) { builtins_ = textures; }
    void SetMeshBounds(MeshId mesh, const Bounds& bounds);
    // Draws of mesh that cover less than pixelRadius on screen, and every shadow it casts, use
    // lowDetail instead.
    void SetLowDetail(MeshId mesh, MeshId lowDetail, float pixelRadius);
    // surface: pixels of the target, for the cameras' viewports and aspect.
    void Build(const RenderList& list, int surfaceWidth, int surfaceHeight, DrawPlan& out);

    TextLayouter& Layouter() { return layouter_; }

private:
    struct SortItem {
        uint64_t key;
        float depth;
        uint32_t index;
        uint8_t kind;  // TransparentKind for the transparent queue
    };

    void BuildPass(const RenderList& list, const CameraDesc& camera, DrawPlan& plan, PassPlan& pass);
    void AddOpaque(const RenderList& list, PassPlan& pass, DrawPlan& plan);
    void AddTransparent(const RenderList& list, PassPlan& pass, DrawPlan& plan);
    void AddUi(const RenderList& list, PassPlan& pass, DrawPlan& plan);
    void BuildShadows(const RenderList& list, DrawPlan& plan);
    bool Visible(const MeshDraw& draw) const;
    Vec4 BoundingSphere(const MeshDraw& draw) const;  // world centre and radius
    MeshId DetailFor(const MeshDraw& draw) const;     // the mesh to draw for this camera
    MeshId ShadowMesh(MeshId mesh) const;
    void EmitMeshBatches(const RenderList& list, std::vector<SortItem>& items, DepthMode depth, BlendMode blend,
                         std::vector<DrawBatch>& batches, DrawPlan& plan);
    int surfaceHeight_ = 0;
    void AppendDynamic(std::vector<DrawBatch>& batches, BlendMode blend, DepthMode depth, TextureId texture,
                       uint32_t firstIndex, uint32_t indexCount);

    GlyphAtlas& atlas_;
    TextLayouter layouter_;
    TextLayout layout_;
    BuiltinTextures builtins_;
    struct LowDetail {
        MeshId mesh = 0;
        float pixelRadius = 0;
    };
    std::vector<Bounds> bounds_;  // by mesh id
    std::vector<LowDetail> lowDetail_;  // by mesh id
    float pixelScale_ = 0;  // screen pixels per metre at unit view depth, this pass (0: ortho)
    std::vector<SortItem> items_;
    std::vector<Vec4> frustum_;   // planes of the pass being built (inward normals)
    uint32_t mask_ = 0;
    Vec3 eye_{0};
    Vec3 forward_{0, 0, 1};
    const CameraDesc* shadowCamera_ = nullptr;
};

// Planes (xyz normal pointing inside, w offset) of a view-projection's frustum.
void FrustumPlanes(const Mat4& viewProjection, std::vector<Vec4>& planes);

}  // namespace engine
