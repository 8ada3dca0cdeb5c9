// render/rect: an axis-aligned rectangle; x, y is the bottom-left corner, y grows up.
#pragma once

#include "engine/core/math.h"

namespace engine {

struct RectF {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool operator==(const RectF&) const = default;
};

}  // namespace engine
