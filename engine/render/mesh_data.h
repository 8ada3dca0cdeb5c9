// render/mesh_data: mesh geometry on the CPU side, before it is handed to a device.
// Triangles wind so that cross(b - a, c - a) points out of the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0};
};

struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half sizes
    float Radius() const { return glm::length(extents); }
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle

    size_t TriangleCount() const { return indices.size() / 3; }
    Bounds ComputeBounds() const;
};

}  // namespace engine
