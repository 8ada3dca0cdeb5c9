// Lines, trails, particles and UI quads built on the CPU.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera_math.h"
#include "engine/render/ribbon_geometry.h"
#include "engine/render/ui_geometry.h"

namespace engine {
namespace {

// Seen from z = -10 looking along +z.
ViewBasis FrontView() {
    // The basis is taken from the camera's matrices, as the builders need the view directions to
    // turn strips and quads towards the viewer.
    CameraDesc cam = PerspectiveCamera(Vec3(0, 0, -10), math::Identity(), 60, 1);
    return ViewBasis::FromView(cam.view, cam.projection);
}

// Adds up half the cross product length of each triangle. The result is unsigned, so winding does
// not matter, but overlapping triangles count twice; an expected area only matches if the builder
// makes no overlaps. The index count must be a multiple of three.
float Area(const DynamicGeometry& g) {
    float area = 0;
    for (size_t i = 0; i < g.indices.size(); i += 3) {
        Vec3 a = g.vertices[g.indices[i]].position, b = g.vertices[g.indices[i + 1]].position,
             c = g.vertices[g.indices[i + 2]].position;
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    return area;
}

// Each point gives a pair of vertices, one on either edge, and each segment two triangles: 3 * 2 =
// 6 vertices and 2 * 6 = 12 indices. The area is length 2 times width 0.2, or 0.4.
TEST(Ribbon, StraightLineIsAStripOfItsWidthFacingTheCamera) {
    RibbonPoint pts[] = {{Vec3(-1, 0, 0), 0.2f, Color::White()}, {Vec3(0, 0, 0), 0.2f, Color::White()},
                         {Vec3(1, 0, 0), 0.2f, Color::White()}};
    DynamicGeometry g;
    BuildRibbon(pts, FrontView(), false, g);
    ASSERT_EQ(g.vertices.size(), 6u);
    EXPECT_EQ(g.indices.size(), 12u);
    for (const DynamicVertex& v : g.vertices) {
        EXPECT_NEAR(std::abs(v.position.y), 0.1f, 1e-4f);
        EXPECT_NEAR(v.position.z, 0.0f, 1e-3f) << "strip lies across the view";
    }
    // Vertex 2 opens the middle point's pair, and that point lies 1 along a total length of 2.
    EXPECT_NEAR(g.vertices[2].uv.x, 0.5f, 1e-5f) << "u runs along the length";
    EXPECT_NEAR(Area(g), 0.4f, 1e-3f);
}

// Two half discs of radius 0.1 make one full disc of about 0.0314. The caps are built from flat
// triangles and cover slightly less than a true disc, hence the tolerance of a tenth of it.
TEST(Ribbon, RoundCapsAddHalfDiscsAtBothEnds) {
    RibbonPoint pts[] = {{Vec3(-1, 0, 0), 0.2f, Color::White()}, {Vec3(1, 0, 0), 0.2f, Color::White()}};
    DynamicGeometry g;
    BuildRibbon(pts, FrontView(), true, g);
    float disc = math::kPi * 0.1f * 0.1f;
    EXPECT_NEAR(Area(g), 0.4f + disc, disc * 0.1f);
}

TEST(Ribbon, CornersKeepTheirWidthWithinTheMiterLimit) {
    RibbonPoint pts[] = {{Vec3(-1, 0, 0), 0.2f, Color::White()}, {Vec3(0, 0, 0), 0.2f, Color::White()},
                         {Vec3(0, 1, 0), 0.2f, Color::White()}};
    DynamicGeometry g;
    BuildRibbon(pts, FrontView(), false, g);
    // Vertices 2 and 3 are the pair at the bend. To keep both arms 0.2 wide, the joint must
    // measure 0.2 / cos(45) = 0.283 across.
    float corner = glm::length(g.vertices[2].position - g.vertices[3].position);
    EXPECT_NEAR(corner, 0.2f * std::sqrt(2.0f), 1e-3f) << "a right angle needs a sqrt(2) miter";
}

// The second point is 0.0001 from the first and counts as the same one, and the third is not a
// number. One usable point gives no direction, so nothing is emitted, not even the caps asked for
// here.
TEST(Ribbon, DuplicateAndBrokenPointsAreSkipped) {
    float nan = std::nanf("");
    RibbonPoint pts[] = {{Vec3(0), 0.1f, Color::White()},
                         {Vec3(0, 0, 0.0001f), 0.1f, Color::White()},
                         {Vec3(nan, 0, 0), 0.1f, Color::White()}};
    DynamicGeometry g;
    BuildRibbon(pts, FrontView(), true, g);
    EXPECT_TRUE(g.vertices.empty());
    EXPECT_TRUE(g.indices.empty());
}

// Pairs follow point order: vertices 0 and 1 belong to the start, 2 and 3 to the end. With an end
// width of 0 the last pair falls together, yet both vertices are still emitted.
TEST(Ribbon, TrailCarriesPerPointColourAndWidth) {
    RibbonPoint pts[] = {{Vec3(-1, 0, 0), 0.4f, Color(1, 0, 0, 1)}, {Vec3(1, 0, 0), 0.0f, Color(1, 0, 0, 0)}};
    DynamicGeometry g;
    BuildRibbon(pts, FrontView(), false, g);
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_EQ(g.vertices[0].color, Color(1, 0, 0, 1).ToRgba8());
    EXPECT_EQ(g.vertices[3].color, Color(1, 0, 0, 0).ToRgba8());
    EXPECT_NEAR(glm::length(g.vertices[0].position - g.vertices[1].position), 0.4f, 1e-4f);
    EXPECT_NEAR(glm::length(g.vertices[2].position - g.vertices[3].position), 0.0f, 1e-4f);
}

// Each quad takes four vertices and six indices, and rotation is in degrees. Vertices 0 and 1 lie
// along the width, so in the second quad the edge from 4 to 5 shows where the width of 0.5 went
// after the turn.
TEST(Particles, QuadsFaceTheCameraAndRotateInTheViewPlane) {
    ParticleQuad q[] = {{Vec3(1, 2, 3), Vec2(0.5f, 0.25f), 0, Color::White()},
                        {Vec3(0), Vec2(0.5f, 0.25f), 90, Color::White()}};
    DynamicGeometry g;
    BuildParticles(q, FrontView(), g);
    ASSERT_EQ(g.vertices.size(), 8u);
    EXPECT_EQ(g.indices.size(), 12u);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(g.vertices[i].position.z, 3.0f, 1e-5f);
    EXPECT_NEAR(g.vertices[1].position.x - g.vertices[0].position.x, 0.5f, 1e-5f);
    // Turned a quarter: the long side now runs up the screen.
    EXPECT_NEAR(std::abs(g.vertices[5].position.y - g.vertices[4].position.y), 0.5f, 1e-5f);
}

struct FillCase {
    FillMethod method;
    float amount;
    int origin;
    float expectedArea;  // of a 100 x 40 rect
};

TEST(UiQuad, FillTrimsTheRectangleByMethodAndAmount) {
    // Filling None ignores the amount, a negative amount acts as 0, and NaN leaves the full 4000.
    // Radial amounts in quarter steps cover whole quadrants of 50 x 20 = 1000, so 0.75 gives 3000
    // from a side origin as well.
    const FillCase cases[] = {
        {FillMethod::None, 0.3f, 0, 4000},          {FillMethod::Horizontal, 0.25f, 0, 1000},
        {FillMethod::Horizontal, 0.25f, 1, 1000},   {FillMethod::Vertical, 0.5f, 0, 2000},
        {FillMethod::Radial360, 0.5f, 0, 2000},     {FillMethod::Radial360, 0.125f, 2, 4000 * 0.125f},
        {FillMethod::Radial360, 0.75f, 3, 3000}, {FillMethod::Radial360, 1.0f, 1, 4000},
        {FillMethod::Horizontal, 0.0f, 0, 0},       {FillMethod::Radial360, -2.0f, 0, 0},
        {FillMethod::Horizontal, std::nanf(""), 0, 4000},
    };
    for (const FillCase& c : cases) {
        UiQuad q;
        q.rect = {-50, -20, 100, 40};
        q.fill = c.method;
        q.fillAmount = c.amount;
        q.fillOrigin = c.origin;
        DynamicGeometry g;
        BuildUiQuad(q, q.uv, g);
        // Radial fill sweeps an angle, not an area: an eighth from the top of a 100 x 40 rect is
        // the wedge from (0, 20) to the corner-ward point (20, 20).
        float expected = c.expectedArea;
        // An eighth of a turn is 45 degrees, so from the centre the wedge goes 20 up and 20 along
        // the top edge. That makes 200, where an eighth of the area would be 500.
        if (c.method == FillMethod::Radial360 && c.amount == 0.125f) expected = 0.5f * 20 * 20;
        EXPECT_NEAR(Area(g), expected, 1.0f) << int(c.method) << " " << c.amount << " origin " << c.origin;
    }
}

// A quarter kept from the right leaves x = 75 to 100 and u = 0.75 to 1, so the picture is cut and
// not squeezed. The fill is worked out in rect space before the matrix: 75 becomes 10 + 2 * 75 =
// 160.
TEST(UiQuad, HorizontalFillFromTheRightKeepsTheRightPartOfTheTexture) {
    UiQuad q;
    q.rect = {0, 0, 100, 10};
    q.fill = FillMethod::Horizontal;
    q.fillAmount = 0.25f;
    q.fillOrigin = 1;
    q.world = math::TRS(Vec3(10, 20, 0), math::Identity(), Vec3(2));
    DynamicGeometry g;
    BuildUiQuad(q, q.uv, g);
    ASSERT_EQ(g.vertices.size(), 4u);
    EXPECT_NEAR(g.vertices[0].position.x, 10 + 2 * 75.0f, 1e-3f) << "world matrix applied";
    EXPECT_NEAR(g.vertices[0].uv.x, 0.75f, 1e-5f);
    EXPECT_NEAR(g.vertices[1].uv.x, 1.0f, 1e-5f);
}

// The rect is centred on the origin, so the sign of x tells the halves apart. The small tolerance
// lets through vertices on the dividing line itself.
TEST(UiQuad, RadialFillClockwiseFromTheBottomCoversTheLeftHalfFirst) {
    UiQuad q;
    q.rect = {-10, -10, 20, 20};
    q.fill = FillMethod::Radial360;
    q.fillAmount = 0.5f;
    DynamicGeometry g;
    BuildUiQuad(q, q.uv, g);
    for (const DynamicVertex& v : g.vertices) EXPECT_LE(v.position.x, 1e-4f);
    q.fillClockwise = false;
    // Empties the geometry so that the loop below sees the second build alone; left-half vertices
    // from the first would fail it.
    g.Clear();
    BuildUiQuad(q, q.uv, g);
    for (const DynamicVertex& v : g.vertices) EXPECT_GE(v.position.x, -1e-4f);
}

// A pitch of 48 degrees from a height of 22.37 meets the ground 22.37 / tan(48) = 20.1 ahead,
// close to the world origin, so the target is well inside the view.
TEST(CameraMath, WorldToScreenAndBackAgree) {
    Vec3 eye(0, 22.37f, -20);
    CameraDesc cam = PerspectiveCamera(eye, math::Euler(48, 0, 0), 40, 540.0f / 960.0f);
    Vec3 target(3, 0, 4);
    Vec3 screen = WorldToScreenPoint(cam, target, 540, 960);
    EXPECT_GT(screen.z, 0);
    Ray ray = ScreenPointToRay(cam, Vec2(screen), 540, 960);
    // Solves origin.y + t * direction.y = 0 for the ground plane. The target has y = 0, so the hit
    // must land on it again.
    float t = -ray.origin.y / ray.direction.y;
    Vec3 hit = ray.origin + ray.direction * t;
    EXPECT_NEAR(glm::length(hit - target), 0.0f, 1e-3f);
    EXPECT_GT(WorldToScreenPoint(cam, Vec3(5, 0, 4), 540, 960).x, screen.x) << "+x shows on the right";
    EXPECT_LT(WorldToScreenPoint(cam, eye - Vec3(0, 0, 5), 540, 960).z, 0) << "behind the camera";
}

// The viewport is given in fractions of the surface: the right half of 200 x 100 starts at x = 100
// and is 100 wide, so its centre is (150, 50). The way back must take off the same offset, or the
// ray through that pixel would not point straight ahead.
TEST(CameraMath, ViewportOffsetsScreenPoints) {
    CameraDesc cam = PerspectiveCamera(Vec3(0, 0, -10), math::Identity(), 60, 1);
    cam.viewport = {0.5f, 0, 0.5f, 1};
    Vec3 centre = WorldToScreenPoint(cam, Vec3(0), 200, 100);
    EXPECT_NEAR(centre.x, 150, 1e-3f);
    EXPECT_NEAR(centre.y, 50, 1e-3f);
    Ray ray = ScreenPointToRay(cam, Vec2(150, 50), 200, 100);
    EXPECT_NEAR(glm::dot(ray.direction, Vec3(0, 0, 1)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine
