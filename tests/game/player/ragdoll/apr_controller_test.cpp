// The fighter template on a floor, stepped at 0.02 s: standing, pushes, falls, getting up,
// walking, turning and the arm poses. Positions are read with tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "game/player/ragdoll/apr_controller.h"

namespace game {
namespace {

using engine::Vec3;

// Puts one fighter from its template on a floor whose top is at y = 0 (centre at -0.5, height 1).
// Tests command the controller directly and let time pass through Run, which also gathers
// minHeight and everUnbalanced over the whole test, not per call.
class FighterRagdollTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
        engine::GameObject* floor = scene().CreateObject("Floor");
        floor->SetLayer(engine::Layers::NameToLayer("Ground"));
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({floorSize, 1, floorSize});
        auto tpl = engine::Assets::Load<engine::Template>("Prefab/Role/Player");
        ASSERT_TRUE(tpl);
        engine::GameObject* fighter = engine::Instantiate(*tpl);
        apr = fighter->GetComponent<APRController>();
        ASSERT_NE(apr, nullptr);
        // The tests issue Move, Rotate and the punches themselves.
        apr->useControls = false;
        loop = std::make_unique<engine::StandardFrame>(scene());
        // Taken before the first frame. Height limits are written as fractions of it, so they
        // follow the template's size instead of fixed heights.
        startRoot = Root();
    }

    engine::Scene& scene() { return engine::Scene::Current(); }
    Vec3 Root() const { return apr->BodyOf(APRController::kRoot)->transform().position(); }
    engine::Rigidbody& RootBody() { return *apr->BodyOf(APRController::kRoot); }

    // Steps one 0.02 s frame at a time and watches every part for blow-ups.
    void Run(float seconds) {
        // Rounded rather than truncated, because 0.02 has no exact binary value and a quotient
        // just below a whole number would lose a frame. Run(0.22f) is 11 frames.
        int frames = static_cast<int>(std::lround(seconds / engine::Time::kFixedDeltaTime));
        for (int i = 0; i < frames; ++i) {
            loop->RunFrame(engine::Time::kFixedDeltaTime);
            for (int p = 0; p < APRController::kPartCount; ++p) {
                engine::Rigidbody* rb = apr->BodyOf(p);
                // A part without a body is skipped here; tests that index parts directly rely on
                // the body being there.
                if (!rb) continue;
                Vec3 pos = rb->transform().position();
                // A failed ASSERT leaves Run only, and the calling test goes on after it. A NaN
                // speed fails the next check as well, since no comparison with NaN holds.
                ASSERT_TRUE(engine::math::IsFinite(pos)) << "part " << p;
                ASSERT_LT(engine::math::Magnitude(rb->velocity()), 300.0f) << "part " << p;
            }
            minHeight = std::min(minHeight, Root().y);
            // Latches: one unbalanced frame is remembered even if the fighter recovers before Run
            // returns.
            if (!apr->balanced) everUnbalanced = true;
        }
    }

    float floorSize = 40;
    APRController* apr = nullptr;
    std::unique_ptr<engine::StandardFrame> loop;
    Vec3 startRoot{0};
    // Starts far above any real height so that the first frame replaces it.
    float minHeight = 1e9f;
    bool everUnbalanced = false;
};

// Distance along the floor; height is left out so that sagging or bobbing does not count as drift.
float Horizontal(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST_F(FighterRagdollTest, StandsAloneForThirtySeconds) {
    // 1500 frames. The limits catch a slow sag through minHeight, a brief loss of balance through
    // the latch, and creeping through the drift from the start.
    Run(30);
    EXPECT_GT(minHeight, startRoot.y * 0.85f);
    EXPECT_FALSE(everUnbalanced);
    EXPECT_LT(Horizontal(Root(), startRoot), 0.5f);
}

TEST_F(FighterRagdollTest, ASidewaysShoveOfFiveUnitsPerSecondIsCaught) {
    Run(1);
    // VelocityChange ignores mass, so the root gains exactly 5 units per second; the other parts
    // are only dragged along by the joints.
    RootBody().AddForce({5, 0, 0}, engine::ForceMode::VelocityChange);
    Run(4);
    // Only the end state counts. The fighter may lose its balance for a moment, which is why
    // everUnbalanced is not checked here.
    EXPECT_TRUE(apr->balanced);
    EXPECT_FALSE(apr->isRagdoll);
    EXPECT_GT(Root().y, startRoot.y * 0.85f);
}

TEST_F(FighterRagdollTest, PushedOffTheEdgeItGoesLimpAndFalls) {
    engine::GameObject* floor = scene().Find("Floor");
    // The floor was already built in SetUp, so its collider is shrunk instead of floorSize. The
    // edge is now 2 units from the centre.
    floor->GetComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
    Run(0.5f);
    for (int p = 0; p < APRController::kPartCount; ++p) {
        // The same push on each part moves the body as a whole; pushing the root alone would tip
        // it over instead of carrying it past the edge.
        apr->BodyOf(p)->AddForce({10, 0, 0}, engine::ForceMode::VelocityChange);
    }
    bool wentLimp = false;
    // At most 150 frames, or 3 s, ending as soon as the root is below -1. Going limp is
    // remembered, as it may happen at any point of the fall.
    for (int i = 0; i < 150 && Root().y > -1; ++i) {
        Run(0.02f);
        wentLimp = wentLimp || apr->isRagdoll;
    }
    EXPECT_TRUE(wentLimp);
    EXPECT_LT(Root().y, -1.0f);
    // No ground within balanceHeight under the root, the condition in which the fighter has
    // nothing to stand on.
    EXPECT_FALSE(engine::Physics::Raycast(Root(), {0, -1, 0}, apr->balanceHeight, engine::Layers::GetMask({"Ground"})));
}

TEST_F(FighterRagdollTest, GetsUpAfterGoingLimpOnlyWhenAllowed) {
    Run(1);
    apr->ActivateRagdoll();
    // Both flags change inside the call; no frame has run yet.
    EXPECT_TRUE(apr->isRagdoll);
    EXPECT_FALSE(apr->balanced);
    Run(5);
    EXPECT_TRUE(apr->balanced) << "rests on the ground and gets up";
    EXPECT_FALSE(apr->isRagdoll);
    EXPECT_GT(Root().y, startRoot.y * 0.8f);

    // The same limp fall and the same five seconds as above, with this flag as the difference: the
    // fighter must now stay down. The limits of 0.8 and 0.7 of the start height keep standing and
    // lying apart.
    apr->autoGetUpWhenPossible = false;
    apr->balanced = false;
    apr->ActivateRagdoll();
    Run(5);
    EXPECT_TRUE(apr->isRagdoll) << "a dead fighter stays limp";
    EXPECT_LT(Root().y, startRoot.y * 0.7f);
}

// Thrown onto its back, the probe along the root points sideways and never finds the floor.
class FighterOnItsBackTest : public FighterRagdollTest, public testing::WithParamInterface<bool> {};

// Both variants are thrown in the same way and differ only in autoGetUpWhenPossible, so the end
// state shows what that flag decides.
TEST_P(FighterOnItsBackTest, GetsUpOnceItLiesStillUnlessDead) {
    bool dead = GetParam();
    Run(1);
    if (dead) apr->autoGetUpWhenPossible = false;  // as the character code kills it
    apr->balanced = false;
    apr->ActivateRagdoll();
    // Knocked out, head and torso thrown backward and the feet forward: it lands on its back.
    for (int p : {APRController::kBody, APRController::kHead}) {
        // Backward on the upper body and forward on the feet: the opposite pushes turn the fighter
        // over rather than just sliding it along. The root gets no push of its own.
        apr->BodyOf(p)->AddForce({0, 0, -7}, engine::ForceMode::VelocityChange);
    }
    for (int p : {APRController::kRightFoot, APRController::kLeftFoot}) {
        apr->BodyOf(p)->AddForce({0, 2, 6}, engine::ForceMode::VelocityChange);
    }
    // An up.y under 0.3 means the root is tilted more than about 72 degrees from upright. The
    // height limit rules out a root that is tilted but still in the air.
    auto onItsBack = [&] { return apr->BodyOf(APRController::kRoot)->transform().up().y < 0.3f && Root().y < 0.6f; };
    bool layOnItsBack = false;
    // Stops on the first frame in which it lies, at most 2 s on, so the waits below count from the
    // landing and not from the throw.
    for (int i = 0; i < 100 && !layOnItsBack; ++i) {
        Run(0.02f);
        layOnItsBack = onItsBack();
    }
    ASSERT_TRUE(layOnItsBack) << "root height " << Root().y;
    EXPECT_FALSE(apr->balanced);
    // 15 frames after landing. Getting up this early would mean that lying still is not required.
    Run(0.3f);
    EXPECT_FALSE(apr->balanced) << "still moving: it does not get up yet";
    Run(6);
    if (dead) {
        EXPECT_TRUE(apr->isRagdoll);
        EXPECT_FALSE(apr->balanced);
        EXPECT_LT(Root().y, startRoot.y * 0.6f) << "a dead fighter stays down";
    } else {
        EXPECT_TRUE(apr->balanced);
        EXPECT_FALSE(apr->isRagdoll);
        EXPECT_GT(Root().y, startRoot.y * 0.8f) << "it stands again";
        // The root's up axis is within about 37 degrees of vertical, so the body is upright and
        // not merely raised.
        EXPECT_GT(apr->BodyOf(APRController::kRoot)->transform().up().y, 0.8f);
    }
}

// testing::Bool yields false, then true, so the instances are named Alive and Dead.
INSTANTIATE_TEST_SUITE_P(AliveAndDead, FighterOnItsBackTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Dead" : "Alive"; });

TEST_F(FighterRagdollTest, WalksFiveUnitsWithAlternatingLegs) {
    Run(0.5f);
    apr->Rotate({0, 0, 1});
    int rightSteps = 0, leftSteps = 0;
    bool wasRight = false, wasLeft = false;
    // At most 400 frames, or 8 s, so the fighter has to average at least 0.625 units per second to
    // cover the 5 units.
    for (int i = 0; i < 400 && Root().z - startRoot.z < 5; ++i) {
        apr->Move(1, {0, 0, 1}, 2);
        Run(0.02f);
        // Counts rising edges, because a step flag can stay set for many frames: false, true,
        // true, false, true is two steps.
        if (apr->StepRight && !wasRight) ++rightSteps;
        if (apr->StepLeft && !wasLeft) ++leftSteps;
        wasRight = apr->StepRight;
        wasLeft = apr->StepLeft;
    }
    EXPECT_GE(Root().z - startRoot.z, 5.0f);
    EXPECT_FALSE(everUnbalanced);
    EXPECT_GE(rightSteps, 3);
    EXPECT_GE(leftSteps, 3);
    // Strict alternation leaves the counts equal or one apart, whichever leg starts and wherever
    // the walk is cut off.
    EXPECT_LE(std::abs(rightSteps - leftSteps), 1) << "the legs alternate";
    // Zero input must clear WalkForward inside the call; no frame runs before the check.
    apr->Move(0, Vec3(0), 0);
    EXPECT_FALSE(apr->WalkForward);
}

TEST_F(FighterRagdollTest, RotateTurnsTheHeadingWithinASecond) {
    Run(0.5f);
    apr->Rotate({1, 0, 0});
    Run(1);
    Vec3 facing = apr->Body->transform().forward();
    // The forward axis has to come within about 26 degrees of +x.
    EXPECT_GT(facing.x, 0.9f) << facing.x << "," << facing.z;
    apr->Rotate({0, 1, 0});  // straight up has no heading: identity
    EXPECT_LT(engine::math::Angle(apr->rotateAngle, engine::math::Identity()), 1e-3f);
}

TEST_F(FighterRagdollTest, ArmPosesReportStartAndEnd) {
    Run(0.5f);
    int starts = 0, ends = 0;
    apr->punchStartCallBack.Add(this, [&] { ++starts; });
    apr->punchCompleteCallBack.Add(this, [&] { ++ends; });
    // The target the joint must return to after a punch; it is compared exactly, so the rest pose
    // has to be restored and not approximated.
    engine::Quat rest = apr->restTargets[APRController::kUpperRightArm];
    Vec3 handBefore = apr->RightHand->transform().position();
    apr->Punch(PunchType::Right);
    // The start is reported from within Punch, before any frame has run.
    EXPECT_EQ(starts, 1);
    Run(0.1f);
    EXPECT_GT(apr->RightHand->transform().position().z, handBefore.z + 0.2f) << "the glove goes forward";
    // Together with the 0.1 s above this makes 0.22 s, 11 frames, by which time the punch has
    // ended and the end callback has come once.
    Run(0.12f);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(apr->Joint(APRController::kUpperRightArm)->targetRotation(), rest);

    // Raises the arm and holds it: the start is reported, but the end comes only after PunchDown
    // and another 0.22 s.
    apr->PunchNotDown(PunchType::Right, true);
    EXPECT_EQ(starts, 2);
    EXPECT_FLOAT_EQ(apr->Joint(APRController::kUpperRightArm)->targetRotation().y, -0.65f);
    apr->PunchDown(PunchType::Right);
    Run(0.22f);
    EXPECT_EQ(ends, 2);
    EXPECT_EQ(apr->Joint(APRController::kUpperRightArm)->targetRotation(), rest);

    apr->PunchNotDown(PunchType::Left, false);
    // The count also shows that the earlier PunchDown on the right arm reported no start of its
    // own.
    EXPECT_EQ(starts, 2) << "the raised left arm raises no callback";
    EXPECT_FLOAT_EQ(apr->Joint(APRController::kUpperLeftArm)->targetRotation().y, 0.04f);
    apr->gameObject().SetActive(false);
    apr->PunchDown(PunchType::Left);
    EXPECT_EQ(starts, 2) << "a deactivated fighter does nothing";
}

TEST_F(FighterRagdollTest, LockFreezesEveryBody) {
    Run(0.5f);
    apr->Lock();
    Vec3 before = Root();
    // Enough to carry a free body far past the 0.05 limit within the second. A kinematic body does
    // not respond to forces, so the root stays put.
    RootBody().AddForce({10, 0, 0}, engine::ForceMode::VelocityChange);
    Run(1);
    EXPECT_LT(engine::math::Distance(Root(), before), 0.05f);
    for (int p = 0; p < APRController::kPartCount; ++p) EXPECT_TRUE(apr->BodyOf(p)->isKinematic()) << p;
}

}  // namespace
}  // namespace game
