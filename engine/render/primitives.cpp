/*
 * Generates vertices and indices for six basic shapes from a few size and detail numbers. Sphere,
 * capsule and the cylinder's wall are described as a profile of points and revolved by Lathe; the
 * cylinder then adds two Cap discs, while box, plane and quad lay out their vertices directly.
 * Lathe and Cap append to the mesh they are given and offset their indices by the vertices already
 * in it, so parts can be combined. Triangles run counterclockwise seen from the side their normal
 * points to, and new shapes must keep that.
 */
#include "engine/render/primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct ProfilePoint {
    float radius;  // distance from the y axis
    float y;
    Vec2 normal;   // (outward, up) in the profile plane
};

// Revolves a top-to-bottom profile around y. Triangles at a pole (radius 0) collapse,
// so they are left out.
void Lathe(const std::vector<ProfilePoint>& profile, int segments, MeshData& mesh) {
    uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    // A ring has one vertex more than it has segments: the last repeats the first position with u
    // = 1, so the texture does not run backwards across the seam.
    uint32_t ringSize = static_cast<uint32_t>(segments + 1);
    for (size_t k = 0; k < profile.size(); ++k) {
        const ProfilePoint& p = profile[k];
        for (int j = 0; j <= segments; ++j) {
            float phi = 2.0f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
            float c = std::cos(phi), s = std::sin(phi);
            Vec3 normal = math::Normalized(Vec3(p.normal.x * c, p.normal.y, p.normal.x * s));
            // v falls evenly by profile index, not by distance along the surface, and needs at
            // least two profile points. In the default capsule (22 points) the straight body gets
            // just 1/21 of the texture height.
            Vec2 uv(static_cast<float>(j) / static_cast<float>(segments),
                    1.0f - static_cast<float>(k) / static_cast<float>(profile.size() - 1));
            mesh.vertices.push_back({Vec3(p.radius * c, p.y, p.radius * s), normal, uv});
        }
    }
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            // a and d lie on ring k, b and c below them on the next ring. At angle 0, d - a points
            // roughly along +z and b - a along -y; their cross product is +x, outward.
            uint32_t a = base + static_cast<uint32_t>(k) * ringSize + j;
            uint32_t b = a + ringSize, c = b + 1, d = a + 1;
            if (profile[k].radius > 0) mesh.indices.insert(mesh.indices.end(), {a, d, b});
            if (profile[k + 1].radius > 0) mesh.indices.insert(mesh.indices.end(), {d, c, b});
        }
    }
}

// A flat disc facing up (+y) or down.
void Cap(float radius, float y, bool up, int segments, MeshData& mesh) {
    uint32_t center = static_cast<uint32_t>(mesh.vertices.size());
    Vec3 normal(0, up ? 1.0f : -1.0f, 0);
    mesh.vertices.push_back({Vec3(0, y, 0), normal, Vec2(0.5f)});
    for (int j = 0; j <= segments; ++j) {
        float phi = 2.0f * math::kPi * static_cast<float>(j) / static_cast<float>(segments);
        float c = std::cos(phi), s = std::sin(phi);
        mesh.vertices.push_back({Vec3(radius * c, y, radius * s), normal, Vec2(0.5f + 0.5f * c, 0.5f + 0.5f * s)});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
        uint32_t p = center + 1 + j, q = p + 1;
        // Angles turn from +x to +z, and z cross x is +y, so the upward disc takes the later rim
        // point first.
        if (up) mesh.indices.insert(mesh.indices.end(), {center, q, p});
        else mesh.indices.insert(mesh.indices.end(), {center, p, q});
    }
}

// Quarter circle from the pole (angle 0) to the equator, centred at height y.
void AppendHemisphere(std::vector<ProfilePoint>& profile, float radius, float y, int rings, bool top) {
    for (int i = 0; i <= rings; ++i) {
        // The lower half counts back from equator to pole, so both halves run downwards as Lathe
        // expects. At the pole sin(0) is exactly 0, which lets Lathe drop the collapsed triangles.
        int step = top ? i : rings - i;
        float theta = 0.5f * math::kPi * static_cast<float>(step) / static_cast<float>(rings);
        float sinT = std::sin(theta), cosT = std::cos(theta);
        float ny = top ? cosT : -cosT;
        profile.push_back({radius * sinT, y + radius * ny, Vec2(sinT, ny)});
    }
}

}  // namespace

Bounds MeshData::ComputeBounds() const {
    if (vertices.empty()) return {};
    Vec3 lo = vertices[0].position, hi = lo;
    for (const MeshVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

std::string_view PrimitiveName(PrimitiveType type) {
    std::string_view name = EnumName(type);
    return name.empty() ? EnumName(PrimitiveType::Box) : name;
}

std::optional<PrimitiveType> PrimitiveFromName(std::string_view name) { return EnumFromExactName<PrimitiveType>(name); }

MeshData MakePrimitive(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return MakeBox(Vec3(1));
        case PrimitiveType::Sphere: return MakeSphere(0.5f, 32, 20);
        case PrimitiveType::Capsule: return MakeCapsule(0.5f, 2.0f, 32, 10);
        case PrimitiveType::Cylinder: return MakeCylinder(0.5f, 2.0f, 32);
        case PrimitiveType::Plane: return MakePlane(10.0f, 10.0f, 10);
        case PrimitiveType::Quad: return MakeQuad(1.0f, 1.0f);
    }
    return MakeBox(Vec3(1));
}

// Halves the segments and rings used by MakePrimitive but must keep the same radius and height,
// since this mesh stands in for the full one. The sphere drops from 1216 triangles to 288.
std::optional<MeshData> MakePrimitiveLowDetail(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return MakeSphere(0.5f, 16, 10);
        case PrimitiveType::Capsule: return MakeCapsule(0.5f, 2.0f, 16, 5);
        case PrimitiveType::Cylinder: return MakeCylinder(0.5f, 2.0f, 16);
        default: return std::nullopt;
    }
}

MeshData MakeBox(const Vec3& size) {
    // (normal, u, v) with cross(u, v) == normal, so the first triangle of each face points out.
    static const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    static const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    Vec3 half = size * 0.5f;
    MeshData mesh;
    for (const auto& f : faces) {
        uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        for (const Vec2& c : corners) {
            // One half-extent along the normal, plus or minus one along u and v. On the +x face of
            // a 1 m box, corner (-1, -1) gives (1, -1, -1) * 0.5 = (0.5, -0.5, -0.5) with uv (0,
            // 0).
            Vec3 p = (f[0] + f[1] * c.x + f[2] * c.y) * half;
            mesh.vertices.push_back({p, f[0], (c + Vec2(1)) * 0.5f});
        }
        mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    return mesh;
}

MeshData MakeSphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<ProfilePoint> profile;
    for (int i = 0; i <= rings; ++i) {
        float theta = math::kPi * static_cast<float>(i) / static_cast<float>(rings);
        // The sine of a rounded pi is not exactly 0, so the last ring is set to 0 by hand; Lathe's
        // radius test at the bottom pole relies on it.
        float s = i == rings ? 0.0f : std::sin(theta), c = std::cos(theta);
        profile.push_back({radius * s, radius * c, Vec2(s, c)});
    }
    MeshData mesh;
    Lathe(profile, segments, mesh);
    return mesh;
}

MeshData MakeCapsule(float radius, float height, int segments, int capRings) {
    segments = std::max(segments, 3);
    capRings = std::max(capRings, 1);
    // height includes both caps: 2.0 with radius 0.5 leaves halfBody 0.5 and poles at y = 1 and
    // -1. A height below the diameter gives 0, and the shape becomes a sphere of the full radius.
    float halfBody = std::max(0.0f, height * 0.5f - radius);
    std::vector<ProfilePoint> profile;
    AppendHemisphere(profile, radius, halfBody, capRings, true);
    AppendHemisphere(profile, radius, -halfBody, capRings, false);
    MeshData mesh;
    Lathe(profile, segments, mesh);
    return mesh;
}

MeshData MakeCylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    MeshData mesh;
    Lathe({{radius, h, Vec2(1, 0)}, {radius, -h, Vec2(1, 0)}}, segments, mesh);
    // The discs bring their own rim vertices, because the wall's vertices at the same positions
    // carry sideways normals.
    Cap(radius, h, true, segments, mesh);
    Cap(radius, -h, false, segments, mesh);
    return mesh;
}

MeshData MakePlane(float width, float depth, int cells) {
    cells = std::max(cells, 1);
    MeshData mesh;
    uint32_t row = static_cast<uint32_t>(cells + 1);
    for (int k = 0; k <= cells; ++k) {
        for (int i = 0; i <= cells; ++i) {
            Vec2 t(static_cast<float>(i) / static_cast<float>(cells), static_cast<float>(k) / static_cast<float>(cells));
            Vec3 p((t.x - 0.5f) * width, 0, (t.y - 0.5f) * depth);
            mesh.vertices.push_back({p, Vec3(0, 1, 0), t});
        }
    }
    for (uint32_t k = 0; k < static_cast<uint32_t>(cells); ++k) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(cells); ++i) {
            // d and c are a and b one row further along z; z cross x is +y, so both triangles face
            // up. Ten cells give 121 vertices and 200 triangles.
            uint32_t a = k * row + i, b = a + 1, d = a + row, c = d + 1;
            mesh.indices.insert(mesh.indices.end(), {a, d, b, d, c, b});
        }
    }
    return mesh;
}

MeshData MakeQuad(float width, float height) {
    float w = width * 0.5f, h = height * 0.5f;
    Vec3 n(0, 0, -1);
    MeshData mesh;
    mesh.vertices = {{{-w, -h, 0}, n, {0, 0}}, {{w, -h, 0}, n, {1, 0}}, {{w, h, 0}, n, {1, 1}}, {{-w, h, 0}, n, {0, 1}}};
    // The last two corners of each triangle are swapped compared with a box face, which turns them
    // towards -z to match n.
    mesh.indices = {0, 2, 1, 0, 3, 2};
    return mesh;
}

}  // namespace engine
