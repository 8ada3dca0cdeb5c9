// render/primitives: the built-in meshes generated in code, in engine units (metres).
// Box 1 m cube; sphere 1 m across; capsule and cylinder 2 m tall along y, radius 0.5;
// plane 10 x 10 m on x-z facing +y; quad 1 x 1 m on x-y facing -z (towards a default camera).
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/enum_text.h"
#include "engine/render/mesh_data.h"

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };

template <>
struct EnumText<PrimitiveType> {
    static constexpr std::string_view kName = "PrimitiveType";
    static constexpr std::array<std::pair<PrimitiveType, std::string_view>, 7> kValues{{
        {PrimitiveType::Box, "Cube"},
        {PrimitiveType::Box, "Box"},
        {PrimitiveType::Sphere, "Sphere"},
        {PrimitiveType::Capsule, "Capsule"},
        {PrimitiveType::Cylinder, "Cylinder"},
        {PrimitiveType::Plane, "Plane"},
        {PrimitiveType::Quad, "Quad"},
    }};
};

inline constexpr PrimitiveType kAllPrimitives[] = {PrimitiveType::Box,      PrimitiveType::Sphere,
                                                   PrimitiveType::Capsule,  PrimitiveType::Cylinder,
                                                   PrimitiveType::Plane,    PrimitiveType::Quad};

std::string_view PrimitiveName(PrimitiveType type);
// Case-sensitive names as content writes them: "Cube" or "Box", "Sphere", "Capsule", ...
std::optional<PrimitiveType> PrimitiveFromName(std::string_view name);

MeshData MakePrimitive(PrimitiveType type);
// A coarser version for small or distant draws and for shadows; null for shapes that are
// already minimal (box, plane, quad).
std::optional<MeshData> MakePrimitiveLowDetail(PrimitiveType type);

MeshData MakeBox(const Vec3& size);
MeshData MakeSphere(float radius, int segments, int rings);
MeshData MakeCapsule(float radius, float height, int segments, int capRings);
MeshData MakeCylinder(float radius, float height, int segments);
MeshData MakePlane(float width, float depth, int cells);
MeshData MakeQuad(float width, float height);

}  // namespace engine
