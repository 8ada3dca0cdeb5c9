// The scene-facing render components and the walk that turns a scene into a render list.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_render_device.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/render/screen.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Puts objects into the current scene, has SubmitScene walk it into a render list, and checks that
// list. The null device lets the renderer exist without a graphics context.
class RenderComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests look layers up by name, so the project's table must be loaded first. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(Layers::Load(std::string(FF_SOURCE_DIR) + "/content/ProjectSettings.json"));
        // Set again for each test, because one of them changes the size.
        Screen::SetSize(540, 960);
    }

    Scene& S() { return Scene::Current(); }

    // The position has to be set before LookAt, since the direction towards the origin is worked
    // out from where the camera stands.
    Camera* MakeCamera(const std::string& tag, float depth, Vec3 at = Vec3(0, 10, -10)) {
        GameObject* go = S().CreateObject("Camera " + tag);
        go->SetTag(tag);
        go->transform().SetPosition(at);
        go->transform().LookAt(Vec3(0));
        Camera* cam = go->AddComponent<Camera>();
        cam->depth = depth;
        return cam;
    }

    // The MeshFilter names the shape and the MeshRenderer draws it; without a filter nothing is
    // drawn. A null material is allowed and is what most callers pass.
    MeshRenderer* MakeBox(const std::string& name, Vec3 at, std::shared_ptr<const Material> material = nullptr) {
        GameObject* go = S().CreateObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<MeshFilter>()->mesh = PrimitiveType::Box;
        MeshRenderer* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(material));
        return r;
    }

    // Stands in for a material read from a file, with a name and path. It is handed out as const,
    // so a renderer that wants to change it has to make its own instance.
    static std::shared_ptr<const Material> LoadedMaterial(Color c) {
        auto m = std::make_shared<Material>();
        m->name = "char";
        m->path = "Materials/char.json";
        m->color = c;
        return m;
    }

    // Rebuilds the one shared list and returns a reference to it. A reference kept from an earlier
    // call therefore shows the new contents after the next Submit, so finish reading one result
    // before asking for another.
    const RenderList& Submit() {
        list_.Clear();
        stats_ = SubmitScene(S(), renderer_, list_);
        return list_;
    }

    Renderer renderer_{std::make_unique<NullRenderDevice>()};
    RenderList list_;
    SceneRenderStats stats_;
};

TEST_F(RenderComponentsTest, CamerasAreFoundByTagAndDrawnInDepthOrder) {
    // Created first but given the greater depth, so the order checked below can only come from
    // depth.
    Camera* ui = MakeCamera("UICamera", 1);
    Camera* battle = MakeCamera("MainCamera", 0);
    EXPECT_EQ(Camera::main(), battle);
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], battle);
    EXPECT_EQ(all[1], ui);
    battle->SetEnabled(false);
    // The UI camera is still on, but a camera with another tag does not stand in for the main one.
    EXPECT_EQ(Camera::main(), nullptr);
    battle->SetEnabled(true);
    const RenderList& list = Submit();
    ASSERT_EQ(list.Cameras().size(), 2u);
    EXPECT_EQ(list.Cameras()[0].depth, 0);
    EXPECT_EQ(list.Cameras()[1].depth, 1);
}

// The main camera is the oldest camera still on, whatever has been switched off, destroyed or
// made in another scene since.
TEST_F(RenderComponentsTest, MainCameraIsTheOldestTaggedOneStillOnInTheCurrentScene) {
    Scene elsewhere;
    GameObject* other = elsewhere.CreateObject("Camera elsewhere");
    other->SetTag("MainCamera");
    // This camera is older than the ones below, so it would win on age if scenes were not kept
    // apart.
    other->AddComponent<Camera>();
    Camera* first = MakeCamera("MainCamera", 0);
    Camera* second = MakeCamera("MainCamera", 2);
    Camera* ui = MakeCamera("UICamera", 1);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    first->gameObject().SetActive(true);
    // Switching the first camera back on restores it, so age counts from creation and not from the
    // last time it was enabled.
    EXPECT_EQ(Camera::main(), first);
    S().Destroy(&first->gameObject());
    // Destroy leaves the removal to this flush, so the cameras are checked after it.
    S().FlushDestroyed();
    EXPECT_EQ(Camera::main(), second);
    // Ordered by depth, 1 before 2, although second was created before ui.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui, second}));
    S().Destroy(&second->gameObject());
    S().FlushDestroyed();
    EXPECT_EQ(Camera::main(), nullptr) << "the other scene's camera is not this scene's";
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{ui}));
}

TEST_F(RenderComponentsTest, CameraMapsWorldToScreenAndBack) {
    Camera* cam = MakeCamera("MainCamera", 0, Vec3(0, 22.37f, -20));
    cam->fieldOfView = 40;
    // The camera looks at the origin, so that point lands in the middle of the 540 by 960 screen.
    Vec3 centre = cam->WorldToScreenPoint(Vec3(0));
    EXPECT_NEAR(centre.x, 270, 0.01f);
    EXPECT_NEAR(centre.y, 480, 0.01f);
    // z carries the distance from the camera, about 30 here. Converting back to a world point
    // needs it, so the round trip below passes the whole vector.
    EXPECT_NEAR(centre.z, glm::length(Vec3(0, 22.37f, -20)), 1e-3f);
    Vec3 p(2, 0, 3);
    Vec3 screen = cam->WorldToScreenPoint(p);
    EXPECT_GT(screen.x, centre.x) << "+x is to the right";
    EXPECT_NEAR(glm::length(cam->ScreenToWorldPoint(screen) - p), 0, 1e-3f);
    Ray ray = cam->ScreenPointToRay(screen);
    // The cross product of two parallel directions is zero, so this checks that the ray runs along
    // the line through p.
    EXPECT_NEAR(glm::length(glm::cross(ray.direction, math::Normalized(p - ray.origin))), 0, 1e-4f);
    Screen::SetSize(1080, 1920);
    EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(0)).x, 540, 0.01f) << "follows the screen size";
}

TEST_F(RenderComponentsTest, HiddenLayerIsLeftOutOfTheBattleCameraMask) {
    Camera* cam = MakeCamera("MainCamera", 0);
    // The unknown name must not keep the known one from being hidden.
    cam->HideLayers({"Hide", "NoSuchLayer"});
    int hide = Layers::NameToLayer("Hide");
    // The index is used for masks and SetLayer below, so a failed lookup has to end the test here.
    ASSERT_GE(hide, 0);
    EXPECT_FALSE(cam->Sees(hide));
    EXPECT_TRUE(cam->Sees(Layers::NameToLayer("Default")));
    MakeBox("hidden", Vec3(0))->gameObject().SetLayer(hide);
    MakeBox("shown", Vec3(0));
    // Checked in the finished draw plan, where the camera's mask has taken effect. The boxes share
    // mesh and material, so a leak would show as a count of 2 or as another batch.
    const DrawPlan& plan = renderer_.BuildOnly(Submit(), 540, 960);
    ASSERT_EQ(plan.passes.size(), 1u);
    ASSERT_EQ(plan.passes[0].batches.size(), 1u);
    EXPECT_EQ(plan.passes[0].batches[0].count, 1u);
}

TEST_F(RenderComponentsTest, RenderersShareTheirMaterialUntilOneAsksForItsOwn) {
    auto shared = LoadedMaterial(Color(1, 0.35f, 0));
    MeshRenderer* a = MakeBox("a", Vec3(0), shared);
    MeshRenderer* b = MakeBox("b", Vec3(1, 0, 0), shared);
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    // The first call makes a private copy for this renderer and later calls return that same copy.
    // Changes to it reach neither b nor the shared material.
    Material* own = a->material();
    EXPECT_EQ(a->material(), own) << "the instance is made once";
    EXPECT_TRUE(own->IsInstance());
    own->color = Color(0.74f, 0.74f, 0.74f);
    EXPECT_EQ(b->Params().color, Color(1, 0.35f, 0));
    EXPECT_EQ(shared->color, Color(1, 0.35f, 0)) << "the loaded material is untouched";
    EXPECT_EQ(a->Params().color, Color(0.74f, 0.74f, 0.74f));
    // Assigning a shared material drops the private one, and its grey colour with it.
    a->SetSharedMaterial(shared);
    EXPECT_FALSE(a->hasOwnMaterial());
    EXPECT_EQ(a->Params().color, Color(1, 0.35f, 0));
}

TEST_F(RenderComponentsTest, OnlyActiveAndEnabledRenderersDraw) {
    MakeCamera("MainCamera", 0);
    MakeBox("on", Vec3(0));
    MakeBox("off", Vec3(0))->SetEnabled(false);
    MakeBox("inactive", Vec3(0))->gameObject().SetActive(false);
    // A renderer with no MeshFilter has no mesh to draw, so it must be skipped without failing.
    GameObject* noFilter = S().CreateObject("no filter");
    noFilter->AddComponent<MeshRenderer>();
    const RenderList& list = Submit();
    ASSERT_EQ(list.Meshes().size(), 1u);
    EXPECT_EQ(list.Meshes()[0].mesh, renderer_.Primitive(PrimitiveType::Box));
}

TEST_F(RenderComponentsTest, MeshDrawsCarryWorldPlacementLayerAndMaterial) {
    MeshRenderer* r = MakeBox("box", Vec3(3, 2, 1), LoadedMaterial(Color(0, 1, 0)));
    r->gameObject().transform().SetLocalScale(Vec3(2));
    r->gameObject().SetLayer(9);
    r->castShadows = false;
    GameObject* child = S().CreateObject("child", &r->gameObject().transform());
    // The parent stands at x = 3 with scale 2, so a local offset of 1 ends up at 3 + 1 * 2 = 5.
    child->transform().SetLocalPosition(Vec3(1, 0, 0));
    child->AddComponent<MeshFilter>()->mesh = PrimitiveType::Sphere;
    child->AddComponent<MeshRenderer>();
    const RenderList& list = Submit();
    ASSERT_EQ(list.Meshes().size(), 2u);
    const MeshDraw& d = list.Meshes()[0];
    EXPECT_EQ(d.layer, 9);
    EXPECT_FALSE(d.castShadows);
    EXPECT_EQ(d.material.color, Color(0, 1, 0));
    // Matrices are stored by column, and the fourth column holds the translation.
    EXPECT_EQ(Vec3(d.world[3]), Vec3(3, 2, 1));
    EXPECT_NEAR(Vec3(list.Meshes()[1].world[3]).x, 5.0f, 1e-5f) << "child placed through its parent";
    EXPECT_EQ(list.Meshes()[1].mesh, renderer_.Primitive(PrimitiveType::Sphere));
}

TEST_F(RenderComponentsTest, SkinnedBodyDrawsItsPartsOnTheirBonesWithOneSwappableMaterial) {
    GameObject* root = S().CreateObject("Root");
    GameObject* arm = S().CreateObject("arm", &root->transform());
    GameObject* head = S().CreateObject("head", &root->transform());
    arm->transform().SetLocalPosition(Vec3(1, 1, 0));
    head->transform().SetLocalPosition(Vec3(0, 2, 0));
    GameObject* body = S().CreateObject("body01", &root->transform());
    auto* skin = body->AddComponent<SkinnedMeshRenderer>();
    // The part hangs on its bone with an offset, rotation and scale of its own. The arm is at (1,
    // 1, 0), so the offset of 0.5 in y puts the capsule's centre at (1, 1.5, 0); rotation and
    // scale do not move that centre.
    skin->AddPart(*arm, PrimitiveType::Capsule, Vec3(0, 0.5f, 0), Vec3(0, 0, 90), Vec3(0.3f));
    skin->AddPart(*head, PrimitiveType::Sphere);
    skin->SetSharedMaterial(LoadedMaterial(Color(1, 0.35f, 0)));
    const RenderList& list = Submit();
    ASSERT_EQ(list.Meshes().size(), 2u);
    EXPECT_NEAR(glm::length(Vec3(list.Meshes()[0].world[3]) - Vec3(1, 1.5f, 0)), 0, 1e-5f);
    EXPECT_EQ(list.Meshes()[1].mesh, renderer_.Primitive(PrimitiveType::Sphere));
    skin->SetSharedMaterial(LoadedMaterial(Color(0.2f, 0.6f, 1)));  // the invulnerable skin
    head->SetActive(false);
    // The body still has a part tied to this bone, so the next walk must notice that the bone is
    // gone. DestroyImmediate needs no flush.
    S().DestroyImmediate(arm);
    const RenderList& after = Submit();
    EXPECT_TRUE(after.Meshes().empty()) << "parts of gone or inactive bones are not drawn";
    head->SetActive(true);
    // Submitting again refills list_, which the next line reads. The head's part returns with the
    // material set while it was inactive.
    ASSERT_EQ(Submit().Meshes().size(), 1u);
    EXPECT_EQ(list_.Meshes()[0].material.color, Color(0.2f, 0.6f, 1));
}

TEST_F(RenderComponentsTest, LineRendererDrawsItsPointsWithWidthsColoursAndTint) {
    GameObject* go = S().CreateObject("Line");
    auto* line = go->AddComponent<LineRenderer>();
    line->startWidth = 0.2f;
    line->endWidth = 0.4f;
    line->SetSharedMaterial(LoadedMaterial(Color(1, 1, 1, 0.5f)));
    Vec3 pts[] = {Vec3(0), Vec3(1, 0, 0), Vec3(2, 0, 0)};
    line->SetPositions(pts);
    EXPECT_EQ(line->positionCount(), 3);
    // There are three points, so index 7 is out of range and must neither grow the line nor change
    // a point.
    line->SetPosition(7, Vec3(9));  // logged, ignored
    EXPECT_EQ(line->GetPosition(2), Vec3(2, 0, 0));
    const RenderList& list = Submit();
    ASSERT_EQ(list.Ribbons().size(), 1u);
    ASSERT_EQ(list.Ribbons()[0].pointCount, 3u);
    // Ribbons share one point array. Reading from index 0 is right only because this is the first
    // ribbon; otherwise start at its firstPoint.
    const auto& rp = list.RibbonPoints();
    EXPECT_FLOAT_EQ(rp[0].width, 0.2f);
    // The middle of three evenly spaced points gets the width halfway between 0.2 and 0.4.
    EXPECT_FLOAT_EQ(rp[1].width, 0.3f);
    EXPECT_FLOAT_EQ(rp[2].width, 0.4f);
    EXPECT_FLOAT_EQ(rp[0].color.a, 0.5f) << "material colour tints the line";
    // A single point makes no segment, so no ribbon is submitted.
    line->SetPositionCount(1);
    EXPECT_TRUE(Submit().Ribbons().empty());
    // Cutting to one point discarded the others, so the line grows from (0, 0, 0) and the old (2,
    // 0, 0) does not come back.
    line->SetPositionCount(3);
    EXPECT_EQ(line->GetPosition(2), Vec3(0)) << "grown with copies of the last point";
}

TEST_F(RenderComponentsTest, LineInLocalSpaceFollowsItsNode) {
    GameObject* go = S().CreateObject("Line");
    go->transform().SetPosition(Vec3(0, 5, 0));
    auto* line = go->AddComponent<LineRenderer>();
    // Points are now relative to the node at height 5, so the local origin is drawn at (0, 5, 0).
    line->useWorldSpace = false;
    line->loop = true;
    Vec3 pts[] = {Vec3(0), Vec3(1, 0, 0), Vec3(0, 1, 0)};
    line->SetPositions(pts);
    const RenderList& list = Submit();
    ASSERT_EQ(list.Ribbons()[0].pointCount, 4u) << "a loop closes on its first point";
    EXPECT_EQ(list.RibbonPoints()[0].position, Vec3(0, 5, 0));
    EXPECT_EQ(list.RibbonPoints()[3].position, Vec3(0, 5, 0));
}

TEST_F(RenderComponentsTest, TrailKeepsPointsForItsTimeAndClears) {
    GameObject* go = S().CreateObject("Bullet");
    auto* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 10; ++i) {
        // Steps of 0.2 exceed the minimum distance of 0.1, so each sample adds a point. Sample
        // takes the time as an argument, which lets the test run without a real clock.
        go->transform().SetPosition(Vec3(0.2f * i, 0, 0));
        trail->Sample(0.1f * i);
    }
    // Points newer than 0.5 s at t = 0.9: those of 0.4 .. 0.9.
    EXPECT_EQ(trail->positionCount(), 6);
    // Index 0 is the oldest point still kept, laid at t = 0.4, where x = 0.2 * 4.
    EXPECT_NEAR(trail->GetPosition(0).x, 0.8f, 1e-5f);
    // The point from 0.4 is now 0.55 s old and expires, while the one from 0.5 stays. Expiry
    // therefore goes on even when the node stands still.
    trail->Sample(0.95f);  // moved nowhere: no new point
    EXPECT_EQ(trail->positionCount(), 5);
    const RenderList& list = Submit();
    ASSERT_EQ(list.Ribbons().size(), 1u);
    // The ribbon runs from newest to oldest, the reverse of GetPosition, so its first point is the
    // one at the node and takes the start width.
    const RibbonPoint& newest = list.RibbonPoints()[list.Ribbons()[0].firstPoint];
    EXPECT_NEAR(newest.position.x, 1.8f, 1e-5f) << "the strip starts at the node";
    EXPECT_FLOAT_EQ(newest.width, trail->startWidth);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
    EXPECT_TRUE(Submit().Ribbons().empty());
    // With emission off, sampling must add no point even to an empty trail.
    trail->emitting = false;
    trail->Sample(1.0f);
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderComponentsTest, ParticleSystemsDrawTheirLiveParticles) {
    GameObject* go = S().CreateObject("Effect");
    go->SetLayer(9);
    auto* ps = go->AddComponent<ParticleSystem>();
    // Turns off steady emission, so the count is exactly the burst's 12.
    ps->rateOverTime = 0;
    ps->bursts = {{0, 12}};
    ps->Play();
    ps->Simulate(0.05f);
    ASSERT_EQ(ps->particleCount(), 12);
    const RenderList& list = Submit();
    ASSERT_EQ(list.ParticleDraws().size(), 1u);
    EXPECT_EQ(list.ParticleDraws()[0].count, 12u);
    EXPECT_EQ(list.ParticleDraws()[0].layer, 9);
    ps->Clear();
    // With no live particles the system submits no draw at all, not one with a count of 0.
    EXPECT_TRUE(Submit().ParticleDraws().empty());
}

TEST_F(RenderComponentsTest, FirstEnabledLightLightsTheFrame) {
    GameObject* sun = S().CreateObject("Sun");
    // A rotation about two axes, so that a direction taken from the wrong axis or left at a
    // default would show.
    sun->transform().SetRotation(math::Euler(50, 30, 0));
    Light* light = sun->AddComponent<Light>();
    light->intensity = 0.8f;
    light->shadows = false;
    const RenderList& list = Submit();
    ASSERT_NE(list.Light(), nullptr);
    EXPECT_FLOAT_EQ(list.Light()->intensity, 0.8f);
    EXPECT_FALSE(list.Light()->shadows);
    EXPECT_NEAR(glm::length(list.Light()->direction - sun->transform().forward()), 0, 1e-5f);
    light->SetEnabled(false);
    // With no enabled light the list gives a null pointer, so code reading the light has to check
    // for it.
    EXPECT_EQ(Submit().Light(), nullptr);
}

}  // namespace
}  // namespace engine
