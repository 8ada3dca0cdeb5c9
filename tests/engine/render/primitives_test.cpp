/*
 * Checks the built-in meshes as pure data, without a render device. A table gives the expected
 * counts and bounds of each shape, and two parameterized tests run over it: one for counts, index
 * range and size, the other for normals and winding. The plain tests after them cover facing,
 * custom sphere and capsule sizes, and the lookup of shapes by name.
 */
#include "engine/render/primitives.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct PrimitiveCase {
    PrimitiveType type;
    size_t vertices;
    size_t triangles;
    Vec3 extents;  // half size of the bounds
    bool convex;   // normals point away from the centre
};

class PrimitiveMesh : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveMesh, CountsAndBounds) {
    const PrimitiveCase& c = GetParam();
    MeshData mesh = MakePrimitive(c.type);
    EXPECT_EQ(mesh.vertices.size(), c.vertices);
    EXPECT_EQ(mesh.TriangleCount(), c.triangles);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    // An index equal to the vertex count is already one past the end, hence strictly less.
    for (uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    Bounds b = mesh.ComputeBounds();
    EXPECT_NEAR(glm::length(b.center), 0.0f, 1e-5f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.extents[k], c.extents[k], 1e-4f) << "axis " << k;
}

TEST_P(PrimitiveMesh, NormalsAreUnitAndTrianglesFaceOutward) {
    const PrimitiveCase& c = GetParam();
    MeshData mesh = MakePrimitive(c.type);
    for (const MeshVertex& v : mesh.vertices) {
        ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        // For a convex shape centred on the origin, a normal never points back towards the centre.
        // The flat shapes are left out by their table entry.
        if (c.convex) {
            EXPECT_GE(glm::dot(v.normal, v.position), -1e-4f);
        }
    }
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const MeshVertex& a = mesh.vertices[mesh.indices[t]];
        const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
        const MeshVertex& d = mesh.vertices[mesh.indices[t + 2]];
        // The cross product points to the side from which a, b, d wind in the expected order, and
        // its length is twice the triangle's area, so zero means a degenerate triangle.
        Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        ASSERT_GT(glm::length(face), 1e-9f) << "degenerate triangle " << t / 3;
        // The three normals are summed because on curved shapes no single vertex normal need match
        // the face.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << "triangle " << t / 3 << " winds inward";
    }
}

// The box has 4 vertices for each of 6 faces, since corners cannot share normals. The sphere is a
// grid of 33 by 21 vertices, giving 32 * 20 quads; the 64 triangles taken off are those that would
// collapse at the poles. The plane has 11 * 11 vertices and 10 * 10 * 2 triangles.
INSTANTIATE_TEST_SUITE_P(
    Builtins, PrimitiveMesh,
    ::testing::Values(PrimitiveCase{PrimitiveType::Box, 24, 12, Vec3(0.5f), true},
                      PrimitiveCase{PrimitiveType::Sphere, 33 * 21, 32 * 20 * 2 - 64, Vec3(0.5f), true},
                      PrimitiveCase{PrimitiveType::Capsule, 33 * 22, 32 * 21 * 2 - 64, Vec3(0.5f, 1, 0.5f), true},
                      PrimitiveCase{PrimitiveType::Cylinder, 33 * 2 + 2 * 34, 64 + 64, Vec3(0.5f, 1, 0.5f), true},
                      PrimitiveCase{PrimitiveType::Plane, 121, 200, Vec3(5, 0, 5), false},
                      PrimitiveCase{PrimitiveType::Quad, 4, 2, Vec3(0.5f, 0.5f, 0), false}),
    [](const auto& info) { return std::string(PrimitiveName(info.param.type)); });

TEST(Primitives, FlatShapesFaceTheirDocumentedSide) {
    // Naming the member directly keeps the temporary mesh alive for the whole loop. An accessor
    // returning a reference might not.
    for (const MeshVertex& v : MakePrimitive(PrimitiveType::Plane).vertices) EXPECT_EQ(v.normal, Vec3(0, 1, 0));
    for (const MeshVertex& v : MakePrimitive(PrimitiveType::Quad).vertices) EXPECT_EQ(v.normal, Vec3(0, 0, -1));
}

TEST(Primitives, SphereVerticesLieOnTheSphere) {
    // A radius other than 1 tells a unit normal apart from a copied position.
    for (const MeshVertex& v : MakeSphere(2.0f, 12, 8).vertices) {
        EXPECT_NEAR(glm::length(v.position), 2.0f, 1e-4f);
        EXPECT_NEAR(glm::dot(v.normal, glm::normalize(v.position)), 1.0f, 1e-4f);
    }
}

TEST(Primitives, ShortCapsuleBecomesASphere) {
    // The height of 0.4 is less than the two caps of radius 0.5 need, so the half height comes out
    // as the radius, not 0.2.
    Bounds b = MakeCapsule(0.5f, 0.4f, 8, 4).ComputeBounds();
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-5f);
}

TEST(Primitives, NamesRoundTripAndUnknownNamesAreRejected) {
    for (PrimitiveType type : kAllPrimitives) EXPECT_EQ(PrimitiveFromName(PrimitiveName(type)), type);
    EXPECT_EQ(PrimitiveFromName("Box"), PrimitiveType::Box);
    EXPECT_FALSE(PrimitiveFromName("cube").has_value());
    EXPECT_FALSE(PrimitiveFromName("").has_value());
}

}  // namespace
}  // namespace engine
