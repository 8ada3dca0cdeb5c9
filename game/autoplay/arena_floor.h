// The arena's floor as the bot sees it: the top faces of the level's box colliders on the
// "Ground" layer, as rectangles on the world x-z plane, with how far a point is from falling
// off them. Read once per arena; plain data, no scene handles kept.
#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {
class GameObject;
}

namespace game {

// One floor piece on the x-z plane: x in [minX, maxX], z in [minZ, maxZ].
struct FloorRect {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;

    engine::Vec2 Centre() const { return {(minX + maxX) / 2, (minZ + maxZ) / 2}; }
    // Distance from p to the nearest edge, positive inside, negative outside.
    float Inside(engine::Vec2 p) const;
};

// A stretch of the floor's outline: at z = at running along x (alongX), else at x = at along z.
struct FloorEdge {
    bool alongX = true;
    float at = 0, lo = 0, hi = 0;
};

class ArenaFloor {
public:
    ArenaFloor() = default;
    explicit ArenaFloor(std::vector<FloorRect> rects);

    // Every active box collider on layer "Ground" under the level object, by the x-z extent of
    // its world-space corners (the arenas are axis-aligned). An absent level gives no floor.
    static ArenaFloor FromLevel(const engine::GameObject* level);

    bool Empty() const { return rects_.empty(); }
    const std::vector<FloorRect>& Rects() const { return rects_; }

    // How far p (world x, z) is from the floor's outline: the edges of the pieces where no other
    // piece continues (a seam between two pieces is no edge). Positive on the floor, negative
    // off it; a very negative number when there is no floor.
    float Clearance(engine::Vec2 p) const;
    // The smallest clearance along the segment from a to b, sampled every `step` units.
    float SegmentClearance(engine::Vec2 a, engine::Vec2 b, float step = 0.25f) const;
    // The point nearest to p whose clearance is at least margin (p itself when it has it); the
    // deepest piece's centre when no piece is that wide.
    engine::Vec2 SafePointNear(engine::Vec2 p, float margin) const;
    // A point with clearance at least margin chosen by three numbers in [0, 1]: `pick` chooses
    // the piece in proportion to its safe area, u and v the place across and along it. The
    // deepest piece's centre when no piece is that wide.
    engine::Vec2 SafePointAt(float pick, float u, float v, float margin) const;

private:
    std::vector<FloorRect> rects_;
    std::vector<FloorEdge> outline_;
};

}  // namespace game
