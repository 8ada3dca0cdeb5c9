/*
 * Records one frame's draws in flat arrays. Ribbons and particle batches are stored as an offset
 * and count into a shared point or quad array, so the offset has to be read before the data is
 * appended. UI quads and texts live in separate arrays but share one item list, which preserves
 * the order of the calls. Clear must run before a new frame is filled, or its draws join the old
 * ones.
 */
#include "engine/render/render_list.h"

namespace engine {

void RenderList::Clear() {
    cameras_.clear();
    hasLight_ = false;
    meshes_.clear();
    ribbons_.clear();
    ribbonPoints_.clear();
    particleDraws_.clear();
    particles_.clear();
    uiItems_.clear();
    uiQuads_.clear();
    // The entries of texts_ stay in place; only those below textCount_ belong to the current
    // frame.
    textCount_ = 0;
}

void RenderList::DrawMesh(MeshId mesh, const MaterialParams& material, const Mat4& world, int layer, bool castShadows) {
    if (mesh == 0) return;
    meshes_.push_back({mesh, material, world, layer, castShadows});
}

void RenderList::DrawLine(std::span<const Vec3> points, float width, Color color, int layer) {
    if (points.size() < 2) return;
    uint32_t first = static_cast<uint32_t>(ribbonPoints_.size());
    for (const Vec3& p : points) ribbonPoints_.push_back({p, width, color});
    ribbons_.push_back({first, static_cast<uint32_t>(points.size()), BlendMode::Alpha, true, layer});
}

void RenderList::DrawRibbon(std::span<const RibbonPoint> points, BlendMode blend, int layer, bool roundCaps) {
    if (points.size() < 2) return;
    uint32_t first = static_cast<uint32_t>(ribbonPoints_.size());
    // points must not refer to this list's own ribbonPoints_, since the insert can reallocate that
    // storage.
    ribbonPoints_.insert(ribbonPoints_.end(), points.begin(), points.end());
    ribbons_.push_back({first, static_cast<uint32_t>(points.size()), blend, roundCaps, layer});
}

void RenderList::DrawParticles(std::span<const ParticleQuad> quads, TextureId texture, BlendMode blend, int layer) {
    if (quads.empty()) return;
    uint32_t first = static_cast<uint32_t>(particles_.size());
    particles_.insert(particles_.end(), quads.begin(), quads.end());
    particleDraws_.push_back({first, static_cast<uint32_t>(quads.size()), texture, blend, layer});
}

void RenderList::DrawUiQuad(const UiQuad& quad, int layer) {
    uiItems_.push_back({false, static_cast<uint32_t>(uiQuads_.size()), layer});
    uiQuads_.push_back(quad);
}

void RenderList::DrawText(const TextDraw& text, int layer) {
    DrawText(text.world, text.rect, text.text, text.style, text.color, layer);
}

void RenderList::DrawText(const Mat4& world, const RectF& rect, std::string_view text, const TextStyle& style,
                          Color color, int layer) {
    // Grows only when the slots are used up: after a frame with three texts, the next three reuse
    // slots 0 to 2. A reused slot still holds an old draw, so each field of TextDraw must be
    // assigned below.
    if (textCount_ == texts_.size()) texts_.emplace_back();
    TextDraw& slot = texts_[textCount_];
    slot.world = world;
    slot.rect = rect;
    slot.text.assign(text);
    slot.style = style;
    slot.color = color;
    uiItems_.push_back({true, static_cast<uint32_t>(textCount_), layer});
    ++textCount_;
}

}  // namespace engine
