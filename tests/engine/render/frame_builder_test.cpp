/*
 * Checks how a list of draw calls becomes a plan of camera passes, batches, instance data and
 * shadow casters, without a GPU. Each test fills the shared list with cameras and draws, has the
 * renderer turn it into a plan, and compares that plan with what the draws should give. All but
 * one go through Build; the last but one calls Render, so that the device's counters can be read
 * too. Mesh batches do not hold their instances: first and count mark a range in the plan's
 * instance array, so checks on colour or placement go through that array.
 */
#include "engine/render/frame_builder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/camera_math.h"
#include "engine/render/null_render_device.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// A renderer on the null device; the camera at z = -10 looks along +z at the origin.
class FrameBuilderTest : public ::testing::Test {
protected:
    FrameBuilderTest() : renderer_(std::make_unique<NullRenderDevice>()) {
        // The aspect of 1 matches the 400 x 400 target used by Build. At the origin, 10 units
        // away, the view reaches 10 * tan(30) = 5.77 to each side; the positions in the tests are
        // chosen around that number.
        camera_ = PerspectiveCamera(Vec3(0, 0, -10), math::Identity(), 60.0f, 1.0f);
    }

    // Hands on a reference, so a test may bind a name to Build().passes[0].batches without
    // pointing into a temporary. Tests that build twice finish reading one plan before asking for
    // the next.
    const DrawPlan& Build() { return renderer_.BuildOnly(list_, 400, 400); }
    MeshId Box() const { return renderer_.Primitive(PrimitiveType::Box); }
    MeshId Sphere() const { return renderer_.Primitive(PrimitiveType::Sphere); }
    static Mat4 At(Vec3 p) { return math::TRS(p, math::Identity(), Vec3(1)); }

    Renderer renderer_;
    RenderList list_;
    CameraDesc camera_;
};

TEST_F(FrameBuilderTest, OpaqueDrawsOfOneMeshAndMaterialBecomeOneInstancedBatch) {
    list_.AddCamera(camera_);
    // x runs from -5 to 4, inside the half-width of 5.77, so culling takes none of the ten boxes.
    for (int i = 0; i < 10; ++i)
        list_.DrawMesh(Box(), {Color(0.1f * i, 0, 0), ShaderKind::Lit, 0}, At(Vec3(i - 5.0f, 0, 0)));
    const DrawPlan& plan = Build();
    ASSERT_EQ(plan.passes.size(), 1u);
    ASSERT_EQ(plan.passes[0].batches.size(), 1u);
    const DrawBatch& b = plan.passes[0].batches[0];
    EXPECT_EQ(b.mesh, Box());
    EXPECT_EQ(b.count, 10u);
    // Texture 0 in a material resolves to the built-in white texture, so the plan names a real
    // texture even for untextured draws.
    EXPECT_EQ(b.texture, renderer_.Builtins().white);
    for (uint32_t i = 0; i < 10; ++i) {
        // Each instance keeps its own colour and placement, in submission order.
        EXPECT_FLOAT_EQ(plan.instances[b.first + i].color.r, 0.1f * i);
        EXPECT_FLOAT_EQ(plan.instances[b.first + i].model[3].x, i - 5.0f);
    }
}

// Sixteen draws arrive as four kinds in rotation and must leave as four batches of four. Each of
// the last three kinds differs from the first in one thing only, the mesh, the shader or the
// texture, so ignoring one of these in the grouping would merge two kinds and fail the count.
TEST_F(FrameBuilderTest, InterleavedMaterialsAreGroupedIntoOneBatchPerMeshShaderAndTexture) {
    list_.AddCamera(camera_);
    TextureId texture = renderer_.CreateTexture(Image(2, 2, Color::White()));
    for (int i = 0; i < 4; ++i) {
        list_.DrawMesh(Box(), {Color::White(), ShaderKind::Lit, 0}, At(Vec3(0)));
        list_.DrawMesh(Sphere(), {Color::White(), ShaderKind::Lit, 0}, At(Vec3(0)));
        list_.DrawMesh(Box(), {Color::White(), ShaderKind::Unlit, 0}, At(Vec3(0)));
        list_.DrawMesh(Box(), {Color::White(), ShaderKind::Lit, texture}, At(Vec3(0)));
    }
    const auto& batches = Build().passes[0].batches;
    ASSERT_EQ(batches.size(), 4u);
    for (const DrawBatch& b : batches) EXPECT_EQ(b.count, 4u);
    EXPECT_EQ(batches.back().program, BatchProgram::Unlit) << "lit meshes draw first, unlit after";
}

// Seen from z = -10 the transparent boxes are 5, 18 and 12 units away in submission order, so the
// sorted order is 18, 12, 5. The opaque box is submitted between them to show that it still comes
// first.
TEST_F(FrameBuilderTest, TransparentMeshesDrawAfterOpaqueFarthestFirst) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {Color(1, 1, 1, 0.5f), ShaderKind::Transparent, 0}, At(Vec3(0, 0, -5)));
    list_.DrawMesh(Box(), {Color(1, 1, 1, 0.5f), ShaderKind::Transparent, 0}, At(Vec3(0, 0, 8)));
    list_.DrawMesh(Box(), {Color::White(), ShaderKind::Lit, 0}, At(Vec3(0)));
    list_.DrawMesh(Box(), {Color(1, 1, 1, 0.5f), ShaderKind::Transparent, 0}, At(Vec3(0, 0, 2)));
    const DrawPlan& plan = Build();
    const auto& batches = plan.passes[0].batches;
    ASSERT_EQ(batches.size(), 2u) << "opaque, then the three transparent boxes merged after sorting";
    EXPECT_EQ(batches[0].blend, BlendMode::Opaque);
    const DrawBatch& t = batches[1];
    EXPECT_EQ(t.blend, BlendMode::Alpha);
    EXPECT_EQ(t.depth, DepthMode::ReadOnly);
    ASSERT_EQ(t.count, 3u);
    EXPECT_FLOAT_EQ(plan.instances[t.first].model[3].z, 8);
    EXPECT_FLOAT_EQ(plan.instances[t.first + 1].model[3].z, 2);
    EXPECT_FLOAT_EQ(plan.instances[t.first + 2].model[3].z, -5);
}

TEST_F(FrameBuilderTest, TransparentQueueInterleavesMeshesAndLinesByDistance) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {Color(1, 1, 1, 0.5f), ShaderKind::Transparent, 0}, At(Vec3(0, 0, -5)));
    list_.DrawMesh(Box(), {Color(1, 1, 1, 0.5f), ShaderKind::Transparent, 0}, At(Vec3(0, 0, 8)));
    Vec3 line[] = {Vec3(-1, 0, 2), Vec3(1, 0, 2)};
    list_.DrawLine(line, 0.1f, Color::White());
    const auto& batches = Build().passes[0].batches;
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].program, BatchProgram::Lit);
    EXPECT_EQ(batches[1].program, BatchProgram::Dynamic);
    EXPECT_EQ(batches[2].program, BatchProgram::Lit);
}

// The battle mask is everything but layer 13, which includes the line's layer 12, so the line
// appears in both passes. The sphere on layer 13 appears in neither.
TEST_F(FrameBuilderTest, CamerasDrawInDepthOrderAndOnlyTheLayersInTheirMask) {
    constexpr int kHide = 13, kLines = 12;
    CameraDesc battle = camera_, ui = camera_;
    battle.cullingMask = ~LayerBit(kHide);
    battle.depth = 0;
    ui.cullingMask = LayerBit(kLines);
    ui.depth = 5;
    ui.clear = CameraClear::Depth;
    list_.AddCamera(ui);  // added first, drawn second
    list_.AddCamera(battle);
    list_.DrawMesh(Box(), {}, At(Vec3(0)), 0);
    list_.DrawMesh(Sphere(), {}, At(Vec3(0)), kHide);
    Vec3 line[] = {Vec3(-1, 0, 0), Vec3(1, 0, 0)};
    list_.DrawLine(line, 0.1f, Color::White(), kLines);
    const DrawPlan& plan = Build();
    ASSERT_EQ(plan.passes.size(), 2u);
    EXPECT_EQ(plan.passes[0].camera.depth, 0);
    EXPECT_EQ(plan.passes[1].camera.clear, CameraClear::Depth);
    ASSERT_EQ(plan.passes[0].batches.size(), 2u) << "box and line, not the hidden sphere";
    EXPECT_EQ(plan.passes[0].batches[0].mesh, Box());
    EXPECT_EQ(plan.passes[0].batches[1].program, BatchProgram::Dynamic);
    ASSERT_EQ(plan.passes[1].batches.size(), 1u) << "the UI camera sees only the line";
    EXPECT_EQ(plan.passes[1].batches[0].texture, renderer_.Builtins().ribbon);
}

// The box at x = 40 lies far beyond the 5.77 half-width. The box of scale 5 has its centre one
// unit behind the eye but spans z = -13.5 to -8.5, so a test of centres alone would wrongly drop
// it.
TEST_F(FrameBuilderTest, MeshesOutsideTheViewAreCulled) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {}, At(Vec3(0, 0, -20)));  // behind the camera
    list_.DrawMesh(Box(), {}, At(Vec3(40, 0, 0)));   // far to the side
    list_.DrawMesh(Box(), {}, At(Vec3(0, 0, 0)));
    list_.DrawMesh(Box(), {}, math::TRS(Vec3(0, 0, -11), math::Identity(), Vec3(5)));  // big, around the eye
    const auto& batches = Build().passes[0].batches;
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].count, 2u);
}

// UI must not be regrouped by texture, because later quads paint over earlier ones. The last plain
// quad therefore gets a third batch, although its texture matches the first.
TEST_F(FrameBuilderTest, UiKeepsSubmissionOrderAndSharesTheGlyphTextureWithPlainQuads) {
    list_.AddCamera(OverlayCamera(400, 400));
    TextureId sprite = renderer_.CreateTexture(Image(4, 4, Color::White()));
    UiQuad plain;
    plain.rect = {0, 0, 100, 20};
    list_.DrawUiQuad(plain, 0);
    list_.DrawText(Mat4(1.0f), {0, 0, 100, 20}, "OK", TextStyle{}, Color::Black(), 0);
    UiQuad icon = plain;
    icon.texture = sprite;
    list_.DrawUiQuad(icon, 0);
    list_.DrawUiQuad(plain, 0);
    const DrawPlan& plan = Build();
    const auto& batches = plan.passes[0].batches;
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].texture, renderer_.Builtins().glyphs);
    // For UI geometry count is a number of indices, six per quad, while for meshes it is a number
    // of instances. Three quads give 18.
    EXPECT_EQ(batches[0].count, 6u * 3u) << "background and two glyphs in one batch";
    EXPECT_EQ(batches[1].texture, sprite);
    EXPECT_EQ(batches[2].texture, renderer_.Builtins().glyphs);
    for (const DrawBatch& b : batches) EXPECT_EQ(b.blend, BlendMode::Alpha);
}

// Of five draws two may cast: the box at the origin and the one at x = 40. The others drop out by
// the cast flag, by transparency and by the camera's layer mask. No light is set, so this also
// relies on the list's default light having shadows on.
TEST_F(FrameBuilderTest, ShadowCastersAreTheLitOpaqueMeshesTheFirstCameraSees) {
    camera_.cullingMask = ~LayerBit(13);
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {}, At(Vec3(0)));
    list_.DrawMesh(Box(), {}, At(Vec3(40, 0, 0)));  // off screen, still casts into view
    list_.DrawMesh(Box(), {}, At(Vec3(1, 0, 0)), 0, false);
    list_.DrawMesh(Box(), {Color(1, 1, 1, 0.5f), ShaderKind::Transparent, 0}, At(Vec3(0)));
    list_.DrawMesh(Sphere(), {}, At(Vec3(0)), 13);
    const DrawPlan& plan = Build();
    ASSERT_TRUE(plan.shadow.enabled);
    ASSERT_EQ(plan.shadow.casters.size(), 1u);
    EXPECT_EQ(plan.shadow.casters[0].mesh, Box());
    EXPECT_EQ(plan.shadow.casters[0].count, 2u);
    // The visible box's centre falls inside the shadow map.
    Vec4 p = plan.shadow.lightViewProjection * Vec4(0, 0, 0, 1);
    // Dividing by w gives normalised coordinates, where the map spans -1 to 1 on each axis.
    EXPECT_LT(std::abs(p.x / p.w), 1.0f);
    EXPECT_LT(std::abs(p.y / p.w), 1.0f);
    EXPECT_LT(std::abs(p.z / p.w), 1.0f);
}

// Comparisons with NaN are false, so a cull test that asks whether a box is outside may let it
// through. The good box must still be drawn and still cast, which means the NaN must not reach the
// shadow setup either.
TEST_F(FrameBuilderTest, MeshWithBrokenPlacementIsSkippedAndShadowsStay) {
    list_.AddCamera(camera_);
    float nan = std::nanf("");
    list_.DrawMesh(Box(), {}, At(Vec3(0)));
    list_.DrawMesh(Box(), {}, At(Vec3(nan, 0, 0)));
    const DrawPlan& plan = Build();
    ASSERT_EQ(plan.passes[0].batches.size(), 1u);
    EXPECT_EQ(plan.passes[0].batches[0].count, 1u);
    ASSERT_TRUE(plan.shadow.enabled);
    EXPECT_EQ(plan.shadow.casters[0].count, 1u);
}

TEST_F(FrameBuilderTest, NoShadowPassWithoutLitMeshesOrWithShadowsOff) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {Color::White(), ShaderKind::Unlit, 0}, At(Vec3(0)));
    EXPECT_FALSE(Build().shadow.enabled);
    // Clear drops the cameras along with the draws, so the camera has to be added again for the
    // second half.
    list_.Clear();
    list_.AddCamera(camera_);
    DirectionalLight light;
    light.shadows = false;
    list_.SetLight(light);
    list_.DrawMesh(Box(), {}, At(Vec3(0)));
    EXPECT_FALSE(Build().shadow.enabled);
}

// Scale over distance is 2 / 4 = 0.5 for the near sphere and 0.5 / 70 = 0.007 for the far one, so
// they fall on opposite sides of the detail switch.
TEST_F(FrameBuilderTest, SmallOnScreenSpheresAndAllShadowsUseTheCoarseMesh) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Sphere(), {}, math::TRS(Vec3(0, 0, -6), math::Identity(), Vec3(2)));  // near and big
    list_.DrawMesh(Sphere(), {}, math::TRS(Vec3(0, 0, 60), math::Identity(), Vec3(0.5f)));  // far and small
    const DrawPlan& plan = Build();
    const auto& batches = plan.passes[0].batches;
    ASSERT_EQ(batches.size(), 2u);
    // The test does not rely on batch order: the sign of z tells the spheres apart, as they sit at
    // z = -6 and z = 60.
    MeshId near = plan.instances[batches[0].first].model[3].z < 0 ? batches[0].mesh : batches[1].mesh;
    MeshId far = near == batches[0].mesh ? batches[1].mesh : batches[0].mesh;
    EXPECT_EQ(near, Sphere());
    EXPECT_NE(far, Sphere());
    ASSERT_TRUE(plan.shadow.enabled);
    ASSERT_EQ(plan.shadow.casters.size(), 1u);
    EXPECT_EQ(plan.shadow.casters[0].mesh, far);
    // With the same coarse mesh for both, the two casters merge into one batch, though the camera
    // pass needs two.
    EXPECT_EQ(plan.shadow.casters[0].count, 2u);
}

// The pass count covers camera passes and not the shadow pass, while the draw calls include one
// per caster batch on top of the two visible batches.
TEST_F(FrameBuilderTest, NullDeviceCountsWhatTheFrameWouldDraw) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {}, At(Vec3(0)));
    list_.DrawMesh(Sphere(), {}, At(Vec3(1, 0, 0)));
    renderer_.Render(list_, 400, 400);
    const DeviceStats& stats = renderer_.Device().LastStats();
    EXPECT_EQ(stats.passes, 1u);
    EXPECT_EQ(stats.drawCalls, 2u + renderer_.LastPlan().shadow.casters.size());
    EXPECT_FALSE(renderer_.CaptureFrame().has_value());
}

// The first Build fills the plan with instances and glyph vertices, so the second one shows that
// nothing is carried over from it.
TEST_F(FrameBuilderTest, ClearedListKeepsNothingFromTheLastFrame) {
    list_.AddCamera(camera_);
    list_.DrawMesh(Box(), {}, At(Vec3(0)));
    list_.DrawText(Mat4(1.0f), {0, 0, 100, 20}, "x", TextStyle{}, Color::Black(), 0);
    Build();
    list_.Clear();
    const DrawPlan& plan = Build();
    EXPECT_TRUE(plan.passes.empty());
    EXPECT_TRUE(plan.instances.empty());
    EXPECT_TRUE(plan.dynamic.vertices.empty());
    EXPECT_EQ(list_.TextCount(), 0u);
}

}  // namespace
}  // namespace engine
