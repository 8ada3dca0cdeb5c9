// The engine's world against Bullet's own substep: a seeded brawl with everything that moves an
// object's bounding box or a body's prediction (static and kinematic colliders moved, triggers,
// fast swept spheres, bodies falling asleep and woken) ends bit for bit the same.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/physics/row_solver.h"
#include "engine/physics/step_world.h"
#include "tests/engine/physics/brawl_fixture.h"

namespace fftest {
namespace {

using engine::BodyDef;
using engine::BodyType;
using engine::physics_detail::StepWorld;

constexpr int kSteps = 240;  // 480 substeps

StepWorld& StepWorldOf(PhysicsWorld& world) {
    auto* step = dynamic_cast<StepWorld*>(world.NativeWorld());
    EXPECT_NE(step, nullptr);
    return *step;
}

BodyId AddBox(PhysicsWorld& world, BodyType type, Vec3 at, Vec3 size, bool allowSleep = false) {
    BodyDef def;
    def.type = type;
    def.position = at;
    def.mass = 2.0f;
    def.allowSleep = allowSleep;
    BodyId body = world.CreateBody(def);
    ColliderDef c;
    c.size = size;
    world.AddCollider(body, c);
    return body;
}

BodyId AddSphere(PhysicsWorld& world, Vec3 at, float radius) {
    BodyDef def;
    def.position = at;
    def.mass = 0.3f;
    def.drag = 0.4f;
    BodyId body = world.CreateBody(def);
    ColliderDef c;
    c.shape = ShapeType::Sphere;
    c.radius = radius;
    world.AddCollider(body, c);
    return body;
}

ColliderDef TriggerBox(Vec3 size) {
    ColliderDef c;
    c.size = size;
    c.isTrigger = true;
    return c;
}

bool IsAsleep(PhysicsWorld& world, BodyId body) {
    btDiscreteDynamicsWorld& native = *world.NativeWorld();
    for (int i = 0; i < native.getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = native.getCollisionObjectArray()[i];
        if (btRigidBody::upcast(o) && o->getUserIndex() == int(body.index))
            return o->getActivationState() == ISLAND_SLEEPING;
    }
    return false;
}

// A body made outside the engine with Bullet's additional damping, which the engine never uses,
// rolling slowly on the floor, where that damping acts. It must keep Bullet's own damping.
struct AdditionallyDampedBall {
    btSphereShape shape{0.3f};
    std::unique_ptr<btRigidBody> body;

    void AddTo(btDiscreteDynamicsWorld& world) {
        btVector3 inertia;
        shape.calculateLocalInertia(2.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(2.0f, nullptr, &shape, inertia);
        info.m_additionalDamping = true;
        info.m_linearDamping = 0.1f;
        info.m_startWorldTransform.setOrigin(btVector3(3, 0.31f, 5));
        body = std::make_unique<btRigidBody>(info);
        body->setLinearVelocity(btVector3(0.08f, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
    }
};

// What the scene shows happened, so the comparison is known to cover it.
struct Happenings {
    bool someoneSlept = false, sleeperWoke = false;
    float fastestSphere = 0;
    float sphereStopAtWall = 0;  // the first sphere's largest x: the wall's face is at 4.95
};

// Two boxers flung into each other and four standing by; a wall the fast spheres are shot at, moved twice; a paddle
// swept through the boxers; a static trigger zone moved with its solid; a dynamic body with a
// trigger of its own; crates that fall asleep on the floor and are knocked awake; a static box
// added half way; drag changed on two parts. The seed picks the spheres' aim.
Happenings RunScene(PhysicsWorld& world, unsigned seed) {
    Happenings seen;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> aim(-0.6f, 0.6f);
    AddFloor(world);
    Boxer standing = BuildBoxer(world, {0, 0, 0});
    Boxer flung = BuildBoxer(world, {0, 0, -2.2f});
    // Bystanders: with them the islands' joints and contacts pass the solver's batch size, so the
    // islands are solved in several batches.
    for (int i = 0; i < 4; ++i) BuildBoxer(world, {-6.0f + 3.0f * float(i), 0, -6});
    BodyId wall = AddBox(world, BodyType::Static, {5, 1, 0}, {0.1f, 2, 3});
    world.AddCollider(wall, TriggerBox({0.6f, 2.2f, 3.2f}));
    BodyId paddle = AddBox(world, BodyType::Kinematic, {-3, 1.5f, -1}, {0.3f, 0.3f, 2.5f});
    BodyId carrier = AddBox(world, BodyType::Dynamic, {2, 0.5f, 2}, {0.5f, 0.5f, 0.5f});
    world.AddCollider(carrier, TriggerBox({1.4f, 1.0f, 1.4f}));
    std::vector<BodyId> crates;
    for (int i = 0; i < 3; ++i)
        crates.push_back(AddBox(world, BodyType::Dynamic, {-4.0f + 0.9f * float(i), 0.3f, 4}, {0.5f, 0.5f, 0.5f}, true));
    std::vector<BodyId> spheres;
    for (int s = 0; s < kSteps; ++s) {
        if (s == 10) world.AddForce(flung.bodies[Body], {0, 60, 500}, engine::ForceMode::Impulse);
        if (s == 30) world.AddForce(standing.bodies[RightHand], {0, 0, -90}, engine::ForceMode::Impulse);
        if (s % 25 == 5 && spheres.size() < 6) {
            BodyId ball = AddSphere(world, {1.5f, 1.0f + aim(random), aim(random)}, 0.06f);
            world.SetVelocity(ball, {70, aim(random), aim(random)});
            spheres.push_back(ball);
        }
        if (s == 90) world.SetPose(wall, {5.5f, 1, 0.3f}, glm::angleAxis(0.3f, Vec3(0, 1, 0)));
        if (s == 150) world.SetPose(wall, {5, 1.1f, 0}, engine::math::Identity());
        if (s == 120) AddBox(world, BodyType::Static, {-1, 0.1f, 5}, {1, 0.2f, 1});
        if (s == 170) world.SetVelocity(crates[1], {0, 3, 0});
        if (s == 100) world.SetAngularDrag(flung.bodies[Head], 2.0f);
        if (s == 110) world.SetDrag(standing.bodies[Body], 0.5f);
        float t = float(s) / float(kSteps);
        world.SetKinematicTarget(paddle, {-3 + 6 * t, 1.5f, -1}, glm::angleAxis(4 * t, Vec3(0, 1, 0)));
        world.Step();
        for (BodyId ball : spheres) seen.fastestSphere = std::max(seen.fastestSphere, glm::length(world.GetVelocity(ball)));
        if (!spheres.empty()) seen.sphereStopAtWall = std::max(seen.sphereStopAtWall, world.GetPosition(spheres[0]).x);
        if (s < 170 && IsAsleep(world, crates[1])) seen.someoneSlept = true;
        if (s > 170 && !IsAsleep(world, crates[1])) seen.sleeperWoke = true;
    }
    return seen;
}

// The engine's solver, noting what each solve is handed: the islands' batches.
class BatchRecordingSolver : public engine::physics_detail::RowSolver {
public:
    struct Batch {
        int bodies, manifolds, constraints;
        bool operator==(const Batch&) const = default;
    };
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                        btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                        btIDebugDraw* debugDrawer, btDispatcher* dispatcher) override {
        batches.push_back({numBodies, numManifolds, numConstraints});
        return RowSolver::solveGroup(bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info,
                                     debugDrawer, dispatcher);
    }
    std::vector<Batch> batches;
};

TEST(StepWorldTest, TheEnginesWorldIsTheStepWorld) {
    PhysicsWorld world;
    EXPECT_FALSE(StepWorldOf(world).UsesBulletsOwnStep());
}

class StepWorldBrawl : public ::testing::TestWithParam<unsigned> {};

TEST_P(StepWorldBrawl, EndsBitForBitAsBulletsOwnWorld) {
    BatchRecordingSolver oursSolver, bulletsSolver;  // these outlive the worlds that use them
    AdditionallyDampedBall oursBall, bulletsBall;
    PhysicsWorld ours, bullets;
    StepWorldOf(bullets).UseBulletsOwnStep(true);
    oursBall.AddTo(*ours.NativeWorld());
    bulletsBall.AddTo(*bullets.NativeWorld());
    ours.NativeWorld()->setConstraintSolver(&oursSolver);
    bullets.NativeWorld()->setConstraintSolver(&bulletsSolver);
    Happenings seen = RunScene(ours, GetParam());
    RunScene(bullets, GetParam());
    EXPECT_TRUE(oursSolver.batches == bulletsSolver.batches);
    // Some substeps solve their islands in more than one batch.
    EXPECT_GT(oursSolver.batches.size(), size_t(2 * kSteps));
    std::vector<BodyState> a = States(*ours.NativeWorld()), b = States(*bullets.NativeWorld());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameBits(a[i], b[i])) << "body " << i;
    btDiscreteDynamicsWorld& oursNative = *ours.NativeWorld();
    btDiscreteDynamicsWorld& bulletsNative = *bullets.NativeWorld();
    ASSERT_EQ(oursNative.getDispatcher()->getNumManifolds(), bulletsNative.getDispatcher()->getNumManifolds());
    for (int i = 0; i < oursNative.getDispatcher()->getNumManifolds(); ++i) {
        const btPersistentManifold* m = oursNative.getDispatcher()->getManifoldByIndexInternal(i);
        const btPersistentManifold* n = bulletsNative.getDispatcher()->getManifoldByIndexInternal(i);
        EXPECT_EQ(m->getNumContacts(), n->getNumContacts()) << "manifold " << i;
        EXPECT_EQ(m->getBody0()->getWorldArrayIndex(), n->getBody0()->getWorldArrayIndex()) << "manifold " << i;
    }
    EXPECT_EQ(ours.ContactEvents().size(), bullets.ContactEvents().size());
    // The scene did what it is there for: the spheres were fast enough to be swept and the wall
    // held them, the crates slept and one was woken.
    EXPECT_GT(seen.fastestSphere, 60.0f);
    EXPECT_LT(seen.sphereStopAtWall, 5.0f);
    EXPECT_TRUE(seen.someoneSlept);
    EXPECT_TRUE(seen.sleeperWoke);
    // The extra damping acted: the ball has nearly stopped.
    EXPECT_LT(oursBall.body->getLinearVelocity().length(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StepWorldBrawl, ::testing::Values(1u, 7u, 23u));

}  // namespace
}  // namespace fftest
