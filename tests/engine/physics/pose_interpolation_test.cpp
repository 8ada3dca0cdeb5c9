#include <gtest/gtest.h>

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
    PoseInterpolation::Scope shown(0.0f);
    EXPECT_NEAR(ball->transform().position().x, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
