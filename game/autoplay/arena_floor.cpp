/*
 * Reduces box colliders to rectangles on the world x-z plane and answers how far a point is from
 * falling off and where it is safe to stand. FromLevel gathers the rectangles, and the constructor
 * derives the outline from them once. Clearance measures against that outline, while the SafePoint
 * methods shrink each piece on its own. In each Vec2 here, y holds world z.
 */
#include "game/autoplay/arena_floor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/physics/shape_colliders.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"

namespace game {
namespace {

// Stands in for a distance when there are no pieces, low enough to fail any ordinary margin test.
constexpr float kNoFloor = -1e9f;

FloorRect WorldExtent(const engine::BoxCollider& box) {
    const engine::Transform& t = box.transform();
    engine::Vec3 half = box.size() * 0.5f;
    // Starts inside out, so the first corner sets all four bounds.
    FloorRect r{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    // Bits 0, 1 and 2 of corner pick the signs of x, y and z: corner 5 is +x, -y, +z. All eight
    // are needed because a rotated box can have its extremes at any of them.
    for (int corner = 0; corner < 8; ++corner) {
        engine::Vec3 local = box.center() + engine::Vec3(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                         corner & 4 ? half.z : -half.z);
        engine::Vec3 w = t.TransformPoint(local);
        r.minX = std::min(r.minX, w.x), r.maxX = std::max(r.maxX, w.x);
        r.minZ = std::min(r.minZ, w.z), r.maxZ = std::max(r.maxZ, w.z);
    }
    return r;
}

// The piece shrunk by margin on every side; empty (min > max) when it is too narrow.
FloorRect Shrunk(const FloorRect& r, float margin) {
    return {r.minX + margin, r.maxX - margin, r.minZ + margin, r.maxZ - margin};
}

// Equality passes: a piece exactly twice the margin wide shrinks to a line or point that can still
// be stood on.
bool Usable(const FloorRect& r) { return r.minX <= r.maxX && r.minZ <= r.maxZ; }

using Interval = std::pair<float, float>;

// Cuts lo..hi out of every part: taking 4..6 from 0..10 leaves 0..4 and 6..10. A part that is
// covered entirely disappears.
void Subtract(std::vector<Interval>& parts, float lo, float hi) {
    std::vector<Interval> left;
    for (auto [a, b] : parts) {
        if (hi <= a || lo >= b) {
            left.push_back({a, b});
            continue;
        }
        if (lo > a) left.push_back({a, lo});
        if (hi < b) left.push_back({hi, b});
    }
    parts = std::move(left);
}

// The parts of one side of piece `index` that border no floor: a piece that continues past the
// side there (a bridge's end resting on the next piece) hides that part.
std::vector<FloorEdge> OpenParts(const std::vector<FloorRect>& rects, size_t index, int side) {
    const FloorRect& r = rects[index];
    bool alongX = side >= 2;  // sides 0, 1: x = minX, maxX (running along z); 2, 3: z = minZ, maxZ
    float at = side == 0 ? r.minX : side == 1 ? r.maxX : side == 2 ? r.minZ : r.maxZ;
    std::vector<Interval> parts{alongX ? Interval{r.minX, r.maxX} : Interval{r.minZ, r.maxZ}};
    for (size_t j = 0; j < rects.size(); ++j) {
        if (j == index) continue;
        const FloorRect& o = rects[j];
        float oLo = alongX ? o.minZ : o.minX, oHi = alongX ? o.maxZ : o.maxX;
        // The other piece must reach this side and go on beyond it. For a maximum side at 5,
        // pieces spanning 5..9 or 3..9 hide their stretch, but one spanning 2..5 does not, so two
        // pieces ending on the same line both keep that edge.
        bool outward = side % 2 == 0 ? (oLo < at && at <= oHi) : (oLo <= at && at < oHi);
        if (outward) Subtract(parts, alongX ? o.minX : o.minZ, alongX ? o.maxX : o.maxZ);
    }
    std::vector<FloorEdge> edges;
    for (auto [a, b] : parts) edges.push_back({alongX, at, a, b});
    return edges;
}

float DistanceTo(const FloorEdge& e, engine::Vec2 p) {
    // Splits p into a part along the edge and a part across it; d is the overshoot past the nearer
    // end, 0 when beside the edge. For an edge at z = 0 from x = 0 to 4, the point (7, 4) has d =
    // 3 and distance 5.
    float along = e.alongX ? p.x : p.y, across = e.alongX ? p.y : p.x;
    float d = along < e.lo ? e.lo - along : along > e.hi ? along - e.hi : 0;
    return std::hypot(d, across - e.at);
}

}  // namespace

float FloorRect::Inside(engine::Vec2 p) const {
    // The smallest of four signed side distances. Outside, this is the largest overshoot on a
    // single axis, not the distance to a corner: for a piece 0..4 both ways, (7, 8) gives -4.
    return std::min(std::min(p.x - minX, maxX - p.x), std::min(p.y - minZ, maxZ - p.y));
}

ArenaFloor ArenaFloor::FromLevel(const engine::GameObject* level) {
    std::vector<FloorRect> rects;
    if (!level) return ArenaFloor();
    int ground = engine::Layers::NameToLayer("Ground");
    for (engine::BoxCollider* box : level->GetComponentsInChildren<engine::BoxCollider>()) {
        if (box->gameObject().layer() != ground || !box->enabled()) continue;
        rects.push_back(WorldExtent(*box));
    }
    return ArenaFloor(std::move(rects));
}

ArenaFloor::ArenaFloor(std::vector<FloorRect> rects) : rects_(std::move(rects)) {
    for (size_t i = 0; i < rects_.size(); ++i) {
        for (int side = 0; side < 4; ++side) {
            for (const FloorEdge& e : OpenParts(rects_, i, side)) outline_.push_back({e.alongX, e.at, e.lo, e.hi});
        }
    }
}

float ArenaFloor::Clearance(engine::Vec2 p) const {
    if (rects_.empty()) return kNoFloor;
    float nearest = std::numeric_limits<float>::max();
    for (const FloorEdge& e : outline_) nearest = std::min(nearest, DistanceTo(e, p));
    // The pieces decide the sign and the outline gives the size; a point exactly on a border
    // counts as on the floor.
    bool on = std::any_of(rects_.begin(), rects_.end(), [&](const FloorRect& r) { return r.Inside(p) >= 0; });
    if (nearest == std::numeric_limits<float>::max()) nearest = 0;
    return on ? nearest : -nearest;
}

float ArenaFloor::SegmentClearance(engine::Vec2 a, engine::Vec2 b, float step) const {
    float length = glm::length(b - a);
    // Rounding up keeps the gap within step: length 1.1 at step 0.25 gives 5 intervals. The 0.01
    // floor avoids division by zero, and the minimum of one interval means b is sampled too.
    int samples = std::max(1, static_cast<int>(std::ceil(length / std::max(step, 0.01f))));
    float worst = Clearance(a);
    for (int i = 1; i <= samples; ++i) worst = std::min(worst, Clearance(a + (b - a) * (static_cast<float>(i) / samples)));
    return worst;
}

engine::Vec2 ArenaFloor::SafePointNear(engine::Vec2 p, float margin) const {
    if (Clearance(p) >= margin) return p;
    engine::Vec2 best{0};
    float bestDistance = std::numeric_limits<float>::max();
    for (const FloorRect& r : rects_) {
        FloorRect safe = Shrunk(r, margin);
        if (!Usable(safe)) continue;
        // Clamping each axis gives the point of the shrunk piece nearest to p, wherever p lies.
        engine::Vec2 q{std::clamp(p.x, safe.minX, safe.maxX), std::clamp(p.y, safe.minZ, safe.maxZ)};
        float d = glm::length(q - p);
        if (d < bestDistance) bestDistance = d, best = q;
    }
    if (bestDistance < std::numeric_limits<float>::max()) return best;
    // With no usable piece the total area is 0, so the picks have no effect and the deepest
    // piece's centre comes back, or the origin when there is no floor.
    return SafePointAt(0.5f, 0.5f, 0.5f, margin);
}

engine::Vec2 ArenaFloor::SafePointAt(float pick, float u, float v, float margin) const {
    float total = 0;
    for (const FloorRect& r : rects_) {
        FloorRect safe = Shrunk(r, margin);
        if (Usable(safe)) total += (safe.maxX - safe.minX) * (safe.maxZ - safe.minZ);
    }
    // Pieces that shrink to a line or point add no area, so if there are no others they end up
    // here as well.
    if (total <= 0) {
        // Nothing that wide: the middle of the deepest piece is the best there is.
        const FloorRect* deepest = nullptr;
        for (const FloorRect& r : rects_) {
            if (!deepest || r.Inside(r.Centre()) > deepest->Inside(deepest->Centre())) deepest = &r;
        }
        return deepest ? deepest->Centre() : engine::Vec2(0);
    }
    // Treats the safe areas as laid end to end. With areas 6 and 2, pick 0.9 gives 7.2, which
    // passes the first piece and stops 1.2 into the second.
    float chosen = std::clamp(pick, 0.0f, 1.0f) * total;
    const FloorRect* last = nullptr;
    for (const FloorRect& r : rects_) {
        FloorRect safe = Shrunk(r, margin);
        if (!Usable(safe)) continue;
        // Set before the area test, so if rounding leaves chosen just above the final area, the
        // last usable piece is still taken. The positive total guarantees there is one.
        last = &r;
        float area = (safe.maxX - safe.minX) * (safe.maxZ - safe.minZ);
        if (chosen <= area) break;
        chosen -= area;
    }
    FloorRect safe = Shrunk(*last, margin);
    return {engine::math::Lerp(safe.minX, safe.maxX, u), engine::math::Lerp(safe.minZ, safe.maxZ, v)};
}

}  // namespace game
