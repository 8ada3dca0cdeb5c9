/*
 * Turns one frame's render list into plain data for a backend to replay: instance records, dynamic
 * vertices and indices, and batches that name ranges in them. Build orders the cameras and runs
 * BuildPass for each, which sets the per-camera state (frustum, mask, eye, forward, pixel scale)
 * that culling and detail selection read, then appends opaque, transparent and UI batches in that
 * order. Shadows come last because the passes choose the camera they are fitted to. Steps share
 * scratch members such as items_ and overwrite them, so one builder handles one Build at a time.
 */
#include "engine/render/frame_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "engine/render/ribbon_geometry.h"
#include "engine/render/ui_geometry.h"

namespace engine {
namespace {

// Stored in SortItem::kind. Only AddTransparent branches on it, to know which of the render list's
// arrays the item's index refers to.
enum TransparentKind : uint8_t { kMesh, kRibbon, kParticles };

// Sets the texel size BuildShadows snaps to; the GL device allocates its map from its own
// shadowSize_.
constexpr int kShadowMapSize = 2048;

// glm indexes matrices column first, so a row has to be gathered across the four columns.
Vec4 Row(const Mat4& m, int i) { return {m[0][i], m[1][i], m[2][i], m[3][i]}; }

// Packs the program into bits 62-63, the texture into bits 32-61 and the mesh into the low 32, so
// sorting groups by program, then texture, then mesh. Texture 3 with mesh 7 gives 0x300000007
// below the program bits. The key only orders draws; merging compares the real ids, so bits lost
// to the texture mask cannot join two different textures.
uint64_t MeshKey(BatchProgram program, TextureId texture, MeshId mesh) {
    return (static_cast<uint64_t>(program) << 62) | (static_cast<uint64_t>(texture & 0x3FFFFFFFu) << 32) | mesh;
}

// The index breaks ties, so the unstable std::sort still gives one definite order for equal keys.
bool ByKeyThenIndex(const auto& a, const auto& b) { return a.key != b.key ? a.key < b.key : a.index < b.index; }

// Starts inverted, with lo above hi, so Valid stays false until something is added and the first
// Add sets both corners.
struct Box3 {
    Vec3 lo{std::numeric_limits<float>::max()};
    Vec3 hi{std::numeric_limits<float>::lowest()};
    void Add(const Vec3& p, float r = 0) {
        lo = glm::min(lo, p - Vec3(r));
        hi = glm::max(hi, p + Vec3(r));
    }
    bool Valid() const { return lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z; }
};

}  // namespace

// A point is inside when -w <= x, y, z <= w in clip space, so each plane is the fourth row plus or
// minus one of the first three: left, right, bottom, top, near, far. Dividing by the normal's
// length turns dot(normal, point) + w into a distance that Visible can compare with a radius. A
// zero normal, as from a projection with no far plane, is kept undivided to avoid NaN.
void FrustumPlanes(const Mat4& vp, std::vector<Vec4>& planes) {
    planes.clear();
    Vec4 r3 = Row(vp, 3);
    for (int i = 0; i < 3; ++i) {
        Vec4 r = Row(vp, i);
        for (Vec4 p : {r3 + r, r3 - r}) {
            float len = glm::length(Vec3(p));
            planes.push_back(len > 0 ? p / len : p);
        }
    }
}

void FrameBuilder::SetMeshBounds(MeshId mesh, const Bounds& bounds) {
    // Ids skipped over by the resize get extents of -1, the mark BoundingSphere reads as unknown.
    if (mesh >= bounds_.size()) bounds_.resize(mesh + 1, Bounds{Vec3(0), Vec3(-1)});
    bounds_[mesh] = bounds;
}

Vec4 FrameBuilder::BoundingSphere(const MeshDraw& d) const {
    // Unknown meshes get an infinite sphere so they are never culled.
    if (d.mesh >= bounds_.size() || bounds_[d.mesh].extents.x < 0)
        return Vec4(Vec3(d.world[3]), std::numeric_limits<float>::max());
    const Bounds& b = bounds_[d.mesh];
    // The longest transformed axis scales the radius, so the sphere still encloses the mesh under
    // uneven scale: radius 2 with scale (1, 3, 2) becomes 6.
    float scale = std::max({glm::length(Vec3(d.world[0])), glm::length(Vec3(d.world[1])), glm::length(Vec3(d.world[2]))});
    return Vec4(Vec3(d.world * Vec4(b.center, 1)), b.Radius() * scale);
}

// Passing 0 as lowDetail removes the replacement, since both readers treat mesh 0 as none.
void FrameBuilder::SetLowDetail(MeshId mesh, MeshId lowDetail, float pixelRadius) {
    if (mesh >= lowDetail_.size()) lowDetail_.resize(mesh + 1);
    lowDetail_[mesh] = {lowDetail, pixelRadius};
}

// Needs no camera, so a caster uses the same mesh at any distance. The lookup is one step: a
// replacement's own replacement is not followed.
MeshId FrameBuilder::ShadowMesh(MeshId mesh) const {
    return mesh < lowDetail_.size() && lowDetail_[mesh].mesh ? lowDetail_[mesh].mesh : mesh;
}

// Compares the projected radius in pixels with the mesh's threshold. With a 90 degree field of
// view on a full 1080 pixel high viewport, pixelScale_ is 540, so a radius of 1 at depth 54 covers
// 10 pixels and a threshold of 12 picks the low detail mesh. Orthographic cameras have scale 0 and
// keep the full mesh.
MeshId FrameBuilder::DetailFor(const MeshDraw& d) const {
    if (d.mesh >= lowDetail_.size() || !lowDetail_[d.mesh].mesh || pixelScale_ <= 0) return d.mesh;
    Vec4 s = BoundingSphere(d);
    // A centre at or behind the eye would give a zero or negative depth; the clamp makes the size
    // huge instead, which keeps full detail.
    float depth = std::max(glm::dot(Vec3(s) - eye_, forward_), 1e-3f);
    return s.w * pixelScale_ / depth < lowDetail_[d.mesh].pixelRadius ? lowDetail_[d.mesh].mesh : d.mesh;
}

bool FrameBuilder::Visible(const MeshDraw& d) const {
    Vec4 s = BoundingSphere(d);
    // A body flung to NaN draws nothing rather than garbage.
    if (!math::IsFinite(Vec3(s)) || std::isnan(s.w)) return false;
    // A sphere is culled only when wholly outside one plane. At signed distance -2, radius 1 is
    // culled and radius 3 is kept.
    for (const Vec4& p : frustum_)
        if (glm::dot(Vec3(p), Vec3(s)) + p.w < -s.w) return false;
    return true;
}

void FrameBuilder::Build(const RenderList& list, int surfaceWidth, int surfaceHeight, DrawPlan& out) {
    (void)surfaceWidth;
    surfaceHeight_ = surfaceHeight;
    out.Clear();
    out.light = list.Light() ? *list.Light() : DirectionalLight{};
    const auto& cameras = list.Cameras();
    std::vector<size_t> order(cameras.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Sorts indices rather than cameras, and stably, so cameras of equal depth draw in submission
    // order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cameras[a].depth < cameras[b].depth; });
    // Points into the list's cameras, so it is cleared before each build and is meaningful only
    // while that list is unchanged.
    shadowCamera_ = nullptr;
    out.passes.resize(cameras.size());
    for (size_t i = 0; i < order.size(); ++i) BuildPass(list, cameras[order[i]], out, out.passes[i]);
    BuildShadows(list, out);
}

void FrameBuilder::BuildPass(const RenderList& list, const CameraDesc& camera, DrawPlan& plan, PassPlan& pass) {
    pass.camera = camera;
    pass.viewProjection = camera.projection * camera.view;
    pass.batches.clear();
    FrustumPlanes(pass.viewProjection, frustum_);
    mask_ = camera.cullingMask;
    ViewBasis basis = ViewBasis::FromView(camera.view, camera.projection);
    eye_ = camera.position;
    forward_ = basis.forward;
    // proj[1][1] is 1 / tan(fov / 2): half the viewport's height in pixels per metre at depth 1.
    pixelScale_ = basis.orthographic ? 0.0f
                                     : camera.projection[1][1] * 0.5f * camera.viewport.height *
                                           static_cast<float>(surfaceHeight_);
    AddOpaque(list, pass, plan);
    // Tested before transparent batches are added, so only opaque draws count. The sort puts the
    // lowest program value first, so the front batch shows whether anything is lit as long as Lit
    // sorts before Unlit.
    if (!shadowCamera_ && !pass.batches.empty() && pass.batches.front().program == BatchProgram::Lit)
        shadowCamera_ = &camera;
    AddTransparent(list, pass, plan);
    AddUi(list, pass, plan);
}

// Appends one instance per item and extends the last batch when its state matches and its
// instances end exactly where the new one begins. Items must arrive in draw order, since only the
// last batch is considered: meshes A, A, B, A give three batches.
void FrameBuilder::EmitMeshBatches(const RenderList& list, std::vector<SortItem>& items, DepthMode depth,
                                   BlendMode blend, std::vector<DrawBatch>& batches, DrawPlan& plan) {
    const auto& meshes = list.Meshes();
    for (const SortItem& item : items) {
        const MeshDraw& d = meshes[item.index];
        BatchProgram program = d.material.shader == ShaderKind::Unlit ? BatchProgram::Unlit : BatchProgram::Lit;
        TextureId texture = d.material.texture ? d.material.texture : builtins_.white;
        MeshId mesh = DetailFor(d);
        uint32_t instance = static_cast<uint32_t>(plan.instances.size());
        plan.instances.push_back({d.world, d.material.color.ToVec4()});
        if (!batches.empty()) {
            DrawBatch& last = batches.back();
            if (last.mesh == mesh && last.texture == texture && last.program == program && last.blend == blend &&
                last.first + last.count == instance) {
                ++last.count;
                continue;
            }
        }
        batches.push_back({program, blend, depth, true, mesh, texture, instance, 1});
    }
}

void FrameBuilder::AddOpaque(const RenderList& list, PassPlan& pass, DrawPlan& plan) {
    items_.clear();
    const auto& meshes = list.Meshes();
    for (uint32_t i = 0; i < meshes.size(); ++i) {
        const MeshDraw& d = meshes[i];
        if (!(LayerBit(d.layer) & mask_) || d.material.shader == ShaderKind::Transparent || !Visible(d)) continue;
        BatchProgram program = d.material.shader == ShaderKind::Unlit ? BatchProgram::Unlit : BatchProgram::Lit;
        // DetailFor depends only on the draw and this pass's camera, so EmitMeshBatches picks the
        // same mesh again and the sorted neighbours do merge.
        items_.push_back({MeshKey(program, d.material.texture, DetailFor(d)), 0, i, kMesh});
    }
    std::sort(items_.begin(), items_.end(), [](const SortItem& a, const SortItem& b) { return ByKeyThenIndex(a, b); });
    EmitMeshBatches(list, items_, DepthMode::ReadWrite, BlendMode::Opaque, pass.batches, plan);
}

// Here first and count are in indices, not instances. A batch covering indices 0 to 5 grows when
// the next range starts at 6 with the same state, which saves a draw call without changing the
// order. An empty range, such as text that produced no glyphs, adds nothing.
void FrameBuilder::AppendDynamic(std::vector<DrawBatch>& batches, BlendMode blend, DepthMode depth, TextureId texture,
                                 uint32_t firstIndex, uint32_t indexCount) {
    if (indexCount == 0) return;
    if (!batches.empty()) {
        DrawBatch& last = batches.back();
        if (last.program == BatchProgram::Dynamic && last.blend == blend && last.depth == depth &&
            last.texture == texture && last.first + last.count == firstIndex) {
            last.count += indexCount;
            return;
        }
    }
    batches.push_back({BatchProgram::Dynamic, blend, depth, false, 0, texture, firstIndex, indexCount});
}

void FrameBuilder::AddTransparent(const RenderList& list, PassPlan& pass, DrawPlan& plan) {
    items_.clear();
    auto viewDepth = [&](const Vec3& p) { return glm::dot(p - eye_, forward_); };
    const auto& meshes = list.Meshes();
    for (uint32_t i = 0; i < meshes.size(); ++i) {
        const MeshDraw& d = meshes[i];
        if (!(LayerBit(d.layer) & mask_) || d.material.shader != ShaderKind::Transparent || !Visible(d)) continue;
        // Transparent meshes sort by their origin, not by the centre of their bounds.
        items_.push_back({0, viewDepth(Vec3(d.world[3])), i, kMesh});
    }
    const auto& points = list.RibbonPoints();
    for (uint32_t i = 0; i < list.Ribbons().size(); ++i) {
        const RibbonDraw& r = list.Ribbons()[i];
        if (!(LayerBit(r.layer) & mask_)) continue;
        // A ribbon sorts by the midpoint of its two ends, and so needs at least one point; a
        // particle draw sorts as a whole by its first particle.
        Vec3 mid = (points[r.firstPoint].position + points[r.firstPoint + r.pointCount - 1].position) * 0.5f;
        items_.push_back({0, viewDepth(mid), i, kRibbon});
    }
    for (uint32_t i = 0; i < list.ParticleDraws().size(); ++i) {
        const ParticleDraw& p = list.ParticleDraws()[i];
        if (!(LayerBit(p.layer) & mask_)) continue;
        items_.push_back({0, viewDepth(list.Particles()[p.first].position), i, kParticles});
    }
    // Far to near; equal depths keep submission order.
    std::stable_sort(items_.begin(), items_.end(), [](const SortItem& a, const SortItem& b) { return a.depth > b.depth; });
    ViewBasis basis = ViewBasis::FromView(pass.camera.view, pass.camera.projection);
    std::vector<SortItem> one(1);
    for (const SortItem& item : items_) {
        uint32_t firstIndex = static_cast<uint32_t>(plan.dynamic.indices.size());
        if (item.kind == kMesh) {
            // Passed one at a time to keep the depth order across kinds; neighbouring equal meshes
            // still merge through the last batch.
            one[0] = item;
            EmitMeshBatches(list, one, DepthMode::ReadOnly, BlendMode::Alpha, pass.batches, plan);
        } else if (item.kind == kRibbon) {
            const RibbonDraw& r = list.Ribbons()[item.index];
            BuildRibbon(std::span(points).subspan(r.firstPoint, r.pointCount), basis, r.roundCaps, plan.dynamic);
            AppendDynamic(pass.batches, r.blend, DepthMode::ReadOnly, builtins_.ribbon, firstIndex,
                          static_cast<uint32_t>(plan.dynamic.indices.size()) - firstIndex);
        } else {
            const ParticleDraw& p = list.ParticleDraws()[item.index];
            BuildParticles(std::span(list.Particles()).subspan(p.first, p.count), basis, plan.dynamic);
            AppendDynamic(pass.batches, p.blend, DepthMode::ReadOnly, p.texture ? p.texture : builtins_.dot,
                          firstIndex, static_cast<uint32_t>(plan.dynamic.indices.size()) - firstIndex);
        }
    }
}

void FrameBuilder::AddUi(const RenderList& list, PassPlan& pass, DrawPlan& plan) {
    // Untextured quads sample this one white spot of the glyph atlas, so plain quads and text
    // share a texture and can fall into one batch.
    Vec2 white = atlas_.WhiteUv();
    for (const RenderList::UiItem& item : list.UiItems()) {
        if (!(LayerBit(item.layer) & mask_)) continue;
        uint32_t firstIndex = static_cast<uint32_t>(plan.dynamic.indices.size());
        TextureId texture = builtins_.glyphs;
        if (item.isText) {
            const TextDraw& text = list.Text(item.index);
            layouter_.Layout(text.text, text.rect, text.style, layout_);
            BuildTextGlyphs(layout_, text, atlas_, plan.dynamic);
        } else {
            const UiQuad& q = list.UiQuads()[item.index];
            if (q.texture) texture = q.texture;
            BuildUiQuad(q, q.texture ? q.uv : RectF{white.x, white.y, 0, 0}, plan.dynamic);
        }
        AppendDynamic(pass.batches, BlendMode::Alpha, DepthMode::ReadOnly, texture, firstIndex,
                      static_cast<uint32_t>(plan.dynamic.indices.size()) - firstIndex);
    }
}

void FrameBuilder::BuildShadows(const RenderList& list, DrawPlan& plan) {
    ShadowPlan& shadow = plan.shadow;
    // Set to true only at the very end, so each early return leaves shadows off.
    shadow.enabled = false;
    if (!plan.light.shadows || !shadowCamera_) return;
    Quat lightRotation = math::LookRotation(plan.light.direction);
    // A directional light has no position, so its view is a pure rotation about the origin.
    Mat4 lightView = glm::inverse(math::TRS(Vec3(0), lightRotation, Vec3(1)));
    items_.clear();
    Box3 casters;
    const auto& meshes = list.Meshes();
    for (uint32_t i = 0; i < meshes.size(); ++i) {
        const MeshDraw& d = meshes[i];
        if (!d.castShadows || d.material.shader == ShaderKind::Transparent) continue;
        // Casters are filtered by the camera's layers but not its frustum, because an object out
        // of view can throw a shadow into it.
        if (!(LayerBit(d.layer) & shadowCamera_->cullingMask)) continue;
        Vec4 s = BoundingSphere(d);
        // Unknown size cannot fit the map; a broken placement must not spoil everyone's shadows.
        if (s.w == std::numeric_limits<float>::max() || !math::IsFinite(Vec3(s)) || !std::isfinite(s.w)) continue;
        casters.Add(Vec3(lightView * Vec4(Vec3(s), 1)), s.w);
        // Program and texture are fixed, so casters group by mesh alone whatever their materials.
        items_.push_back({MeshKey(BatchProgram::Lit, 0, ShadowMesh(d.mesh)), 0, i, kMesh});
    }
    if (!casters.Valid()) return;
    // What the camera sees up to the shadow distance, in light space.
    Mat4 invViewProj = glm::inverse(shadowCamera_->projection * shadowCamera_->view);
    Box3 receivers;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            Vec4 n = invViewProj * Vec4(x, y, -1, 1), f = invViewProj * Vec4(x, y, 1, 1);
            Vec3 pn = Vec3(n) / n.w, pf = Vec3(f) / f.w;
            float len = glm::length(pf - pn);
            // Shortens each frustum edge from its near corner: an edge 500 long with a shadow
            // distance of 50 keeps its first tenth.
            if (len > plan.light.shadowDistance) pf = pn + (pf - pn) * (plan.light.shadowDistance / len);
            receivers.Add(Vec3(lightView * Vec4(pn, 1)));
            receivers.Add(Vec3(lightView * Vec4(pf, 1)));
        }
    // Only x and y are cut to the overlap. The depth range comes from the casters, so one standing
    // between the light and the view is kept.
    Vec2 lo = glm::max(Vec2(casters.lo), Vec2(receivers.lo)), hi = glm::min(Vec2(casters.hi), Vec2(receivers.hi));
    if (lo.x >= hi.x || lo.y >= hi.y) return;
    // A square map whose texels stay put as the camera moves, so shadow edges do not crawl.
    float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    float texel = extent / static_cast<float>(kShadowMapSize);
    Vec2 center = glm::floor((lo + hi) * 0.5f / texel) * texel;
    // Flooring moves the centre by less than one texel; two spare texels on each side keep the
    // covered area inside the map.
    float half = extent * 0.5f + texel * 2;
    Mat4 projection = math::Orthographic(center.x - half, center.x + half, center.y - half, center.y + half,
                                         casters.lo.z - 1.0f, casters.hi.z + 1.0f);
    shadow.lightViewProjection = projection * lightView;
    std::sort(items_.begin(), items_.end(), [](const SortItem& a, const SortItem& b) { return ByKeyThenIndex(a, b); });
    for (const SortItem& item : items_) {
        const MeshDraw& d = meshes[item.index];
        MeshId mesh = ShadowMesh(d.mesh);
        uint32_t instance = static_cast<uint32_t>(plan.instances.size());
        plan.instances.push_back({d.world, d.material.color.ToVec4()});
        // Comparing the mesh is enough, because this loop is the only one adding instances now and
        // so they are consecutive.
        if (!shadow.casters.empty() && shadow.casters.back().mesh == mesh) {
            ++shadow.casters.back().count;
            continue;
        }
        shadow.casters.push_back({BatchProgram::Lit, BlendMode::Opaque, DepthMode::ReadWrite, false, mesh,
                                  builtins_.white, instance, 1});
    }
    shadow.enabled = true;
}

}  // namespace engine
