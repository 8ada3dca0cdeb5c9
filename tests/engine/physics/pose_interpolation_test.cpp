/*
 * Checks that bodies are drawn between their last two physics steps while the simulation itself is
 * left alone. The tests step by hand and call AfterStep after each Physics::Step, which gives a
 * body its earlier and later pose. A Scope then shows the blend for its alpha, 0 being the earlier
 * pose and 1 the later, until it is destroyed and the simulated pose is back.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/pose_interpolation.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

TEST(PoseInterpolationTest, DrawsBetweenStepsAndRestoresTheExactPose) {
    Scene& scene = Scene::Current();
    GameObject* ball = scene.CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // With gravity off only x changes: 5 m/s over a 0.02 s step is 0.1 a step, so alpha 0.5 shows
    // the ball 0.05 back.
    rb->SetVelocity({5, 0, 0});
    Physics::Step();
    PoseInterpolation::AfterStep();
    Physics::Step();
    PoseInterpolation::AfterStep();
    Vec3 after = ball->transform().position();
    Quat rot = ball->transform().localRotation();
    {
        PoseInterpolation::Scope shown(0.5f);
        EXPECT_NEAR(ball->transform().position().x, after.x - 0.05f, 1e-3f) << "half a step of 5 m/s back";
    }
    // Compared exactly, with no tolerance: even a rounding error left behind by drawing would feed
    // into the next step.
    EXPECT_EQ(ball->transform().position(), after);
    EXPECT_EQ(ball->transform().localRotation(), rot);
    Physics::Step();
    EXPECT_NEAR(ball->transform().position().x, after.x + 0.1f, 1e-3f) << "drawing did not teleport the body";
}

TEST(PoseInterpolationTest, ABodySeenForTheFirstTimeHasNoPast) {
    Scene& scene = Scene::Current();
    GameObject* ball = scene.CreateObject("Ball");
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>()->SetUseGravity(false);
    ball->transform().SetPosition({3, 0, 0});
    Physics::Step();
    PoseInterpolation::AfterStep();
    // Alpha 0 asks for the earlier pose, but only one step has been recorded, so the current x of
    // 3 must be shown.
    PoseInterpolation::Scope shown(0.0f);
    EXPECT_NEAR(ball->transform().position().x, 3.0f, 1e-4f);
}

TEST(PoseInterpolationTest, BodiesKeepTheirOwnPastWhenOthersComeAndGo) {
    // Tracks of bodies that went are dropped between steps; the others must keep theirs.
    Scene& scene = Scene::Current();
    // The balls sit 2 apart in z with a radius of 0.2, so they never touch, and their speeds
    // differ, so a track handed to the wrong body shows up as a wrong shift.
    auto ball = [&](const char* name, float z, float speed) {
        GameObject* o = scene.CreateObject(name);
        o->transform().SetPosition({0, 0, z});
        o->AddComponent<SphereCollider>()->SetRadius(0.2f);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        return o;
    };
    GameObject* first = ball("First", 0, 1);
    GameObject* second = ball("Second", 2, 2);
    GameObject* third = ball("Third", 4, 3);
    GameObject* resting = ball("Resting", 6, 4);
    auto step = [] {
        Physics::Step();
        PoseInterpolation::AfterStep();
    };
    step();
    step();
    scene.DestroyImmediate(first);
    resting->SetActive(false);
    step();
    step();
    GameObject* newcomer = ball("Newcomer", 8, 5);  // takes a place one of them left
    step();
    // Back for just one recorded step, this body must not blend from its pose before it was
    // switched off, hence its shift of 0 below. The newcomer has had two steps and is shown 0.1
    // back.
    resting->SetActive(true);
    step();
    struct Case {
        GameObject* body;
        float shift;  // how far back alpha 0 shows it
    };
    const Case cases[] = {{second, 2 * 0.02f}, {third, 3 * 0.02f}, {resting, 0}, {newcomer, 5 * 0.02f}};
    // Read before any Scope exists, so these are the simulated positions and not blended ones.
    std::vector<Vec3> now;
    for (const Case& c : cases) now.push_back(c.body->transform().position());
    for (float alpha : {0.0f, 1.0f}) {
        PoseInterpolation::Scope shown(alpha);
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(cases[i].body->name());
            Vec3 wanted = now[i] - Vec3((1 - alpha) * cases[i].shift, 0, 0);
            EXPECT_LT(glm::distance(cases[i].body->transform().position(), wanted), 1e-3f) << alpha;
        }
    }
}

}  // namespace
}  // namespace engine
