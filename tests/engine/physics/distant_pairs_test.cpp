// The narrow phase's early out for distant pairs must agree with Bullet's own narrow phase: on a
// table of boxes against spheres and capsules just inside and just outside the distance at which
// Bullet adds a point, and over a whole seeded brawl, which must end bit for bit as it does with
// Bullet's own near callback.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/distant_pairs.h"
#include "tests/engine/physics/brawl_fixture.h"

namespace fftest {
namespace {

using engine::physics_detail::BoxAndRoundApart;
using engine::physics_detail::kDistantPairSlack;
using engine::physics_detail::PairStaysApart;

enum class Round { Sphere, Capsule };
enum class Where { Face, Edge, Corner, EndOn, Tilted };

struct Case {
    const char* name;
    Round round;
    btScalar radius, height;  // capsule height includes the caps
    btVector3 boxHalf;
    Where where;
    bool inside;  // just inside Bullet's contact distance, else just outside the early out's
};

// Bullet's box: its half extents hold the margin, which rounds its edges and corners.
std::unique_ptr<btBoxShape> MakeBox(const btVector3& half) {
    auto box = std::make_unique<btBoxShape>(half);
    box->setMargin(std::min(btScalar(0.04), half.minAxis() * btScalar(0.2)));
    return box;
}

std::unique_ptr<btConvexShape> MakeRound(const Case& c) {
    if (c.round == Round::Sphere) return std::make_unique<btSphereShape>(c.radius);
    return std::make_unique<btCapsuleShape>(c.radius, c.height - 2 * c.radius);  // axis y
}

// Two objects and the pair the broadphase would hand over, with Bullet's algorithm for it.
struct Pair {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btCollisionObject box, round;
    btBroadphaseProxy boxProxy, roundProxy;
    btBroadphasePair pair;
    btCollisionAlgorithm* algorithm = nullptr;

    Pair(btCollisionShape* boxShape, const btTransform& boxPose, btCollisionShape* roundShape,
         const btTransform& roundPose, bool roundFirst) {
        box.setCollisionShape(boxShape);
        box.setWorldTransform(boxPose);
        round.setCollisionShape(roundShape);
        round.setWorldTransform(roundPose);
        boxProxy.m_clientObject = &box;
        boxProxy.m_uniqueId = 1;
        roundProxy.m_uniqueId = 2;
        roundProxy.m_clientObject = &round;
        pair = roundFirst ? btBroadphasePair(roundProxy, boxProxy) : btBroadphasePair(boxProxy, roundProxy);
    }
    ~Pair() {
        if (!algorithm) return;
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    // Bullet's narrow phase, as its near callback runs it; the points of the pair's manifold.
    int Process() {
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        btCollisionObjectWrapper wa(nullptr, a->getCollisionShape(), a, a->getWorldTransform(), -1, -1);
        btCollisionObjectWrapper wb(nullptr, b->getCollisionShape(), b, b->getWorldTransform(), -1, -1);
        if (!algorithm) algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        pair.m_algorithm = algorithm;
        btManifoldResult result(&wa, &wb);
        algorithm->processCollision(&wa, &wb, btDispatcherInfo(), &result);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        return manifolds.size() == 1 ? manifolds[0]->getNumContacts() : -1;
    }
    btScalar Threshold() const {
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        return manifolds[0]->getContactBreakingThreshold();
    }
};

// Bullet's threshold for a pair: the smaller of the two shapes' own.
btScalar ThresholdOf(const btCollisionShape& a, const btCollisionShape& b) {
    return std::min(a.getContactBreakingThreshold(gContactBreakingThreshold),
                    b.getContactBreakingThreshold(gContactBreakingThreshold));
}

// Where the round shape goes, in the box's frame, for its nearest point to be `gap` from
// Bullet's (rounded) box; and which way its axis points there.
btTransform Placement(const Case& c, const btBoxShape& box, btScalar gap) {
    const btVector3 half = c.boxHalf;
    const btScalar margin = box.getMargin();
    const btScalar halfSegment = c.round == Round::Capsule ? (c.height - 2 * c.radius) / 2 : 0;
    btMatrix3x3 axis = btMatrix3x3::getIdentity();  // capsule along y
    btVector3 centre;
    switch (c.where) {
        case Where::Face:  // above the top face, a capsule lying along x
            axis.setEulerZYX(0, 0, SIMD_HALF_PI);
            centre = btVector3(0.02f, half.y() + c.radius + gap, -0.03f);
            break;
        case Where::EndOn:  // off the +z face, a capsule pointing at it
            axis.setEulerZYX(SIMD_HALF_PI, 0, 0);
            centre = btVector3(0.01f, 0.02f, half.z() + halfSegment + c.radius + gap);
            break;
        case Where::Tilted: {  // above the top face, tilted 30° about z
            const btScalar tilt = SIMD_PI / 6;
            axis.setEulerZYX(0, 0, tilt);
            centre = btVector3(0, half.y() + halfSegment * std::cos(tilt) + c.radius + gap, 0);
            break;
        }
        case Where::Edge: {  // off the edge along z between the +x and +y faces, a capsule along it
            const btVector3 dir = btVector3(1, 1, 0).normalized();
            axis.setEulerZYX(SIMD_HALF_PI, 0, 0);
            centre = btVector3(half.x() - margin, half.y() - margin, 0) + dir * (margin + c.radius + gap);
            break;
        }
        case Where::Corner: {  // off the +x +y +z corner, a capsule pointing away from it
            const btVector3 dir = btVector3(1, 1, 1).normalized();
            axis.setRotation(shortestArcQuat(btVector3(0, 1, 0), dir));
            centre = half - btVector3(margin, margin, margin) + dir * (margin + c.radius + gap + halfSegment);
            break;
        }
    }
    return btTransform(axis, centre);
}

const Case kCases[] = {
    {"sphere over a face, inside", Round::Sphere, 0.22f, 0, {0.43f, 0.31f, 0.25f}, Where::Face, true},
    {"sphere over a face, outside", Round::Sphere, 0.22f, 0, {0.43f, 0.31f, 0.25f}, Where::Face, false},
    {"sphere off an edge, inside", Round::Sphere, 0.27f, 0, {0.33f, 0.16f, 0.21f}, Where::Edge, true},
    {"sphere off an edge, outside", Round::Sphere, 0.27f, 0, {0.33f, 0.16f, 0.21f}, Where::Edge, false},
    {"sphere off a corner, inside", Round::Sphere, 0.22f, 0, {0.13f, 0.08f, 0.21f}, Where::Corner, true},
    {"sphere off a corner, outside", Round::Sphere, 0.22f, 0, {0.13f, 0.08f, 0.21f}, Where::Corner, false},
    {"small sphere on a thin box, inside", Round::Sphere, 0.05f, 0, {0.5f, 0.02f, 0.5f}, Where::Face, true},
    {"small sphere on a thin box, outside", Round::Sphere, 0.05f, 0, {0.5f, 0.02f, 0.5f}, Where::Face, false},
    {"capsule lying on a face, inside", Round::Capsule, 0.12f, 0.46f, {0.43f, 0.31f, 0.25f}, Where::Face, true},
    {"capsule lying on a face, outside", Round::Capsule, 0.12f, 0.46f, {0.43f, 0.31f, 0.25f}, Where::Face, false},
    {"capsule end on, inside", Round::Capsule, 0.16f, 0.56f, {0.33f, 0.16f, 0.21f}, Where::EndOn, true},
    {"capsule end on, outside", Round::Capsule, 0.16f, 0.56f, {0.33f, 0.16f, 0.21f}, Where::EndOn, false},
    {"capsule tilted over a face, inside", Round::Capsule, 0.11f, 0.42f, {0.5f, 0.5f, 0.5f}, Where::Tilted, true},
    {"capsule tilted over a face, outside", Round::Capsule, 0.11f, 0.42f, {0.5f, 0.5f, 0.5f}, Where::Tilted, false},
    {"capsule along an edge, inside", Round::Capsule, 0.13f, 0.52f, {0.43f, 0.31f, 0.25f}, Where::Edge, true},
    {"capsule along an edge, outside", Round::Capsule, 0.13f, 0.52f, {0.43f, 0.31f, 0.25f}, Where::Edge, false},
    {"capsule end at a corner, inside", Round::Capsule, 0.12f, 0.46f, {0.13f, 0.08f, 0.21f}, Where::Corner, true},
    {"capsule end at a corner, outside", Round::Capsule, 0.12f, 0.46f, {0.13f, 0.08f, 0.21f}, Where::Corner, false},
};

// The box turned and away from the origin, as a ragdoll's part in an arena.
struct BoxPose {
    const char* name;
    btTransform pose;
};
const BoxPose kBoxPoses[] = {
    {"at the origin", btTransform::getIdentity()},
    {"turned", btTransform(btQuaternion(btVector3(1, 2, 3).normalized(), 0.7f), btVector3(3, 1.2f, -2))},
    {"far out", btTransform(btQuaternion(btVector3(-2, 1, 0.5f).normalized(), 2.3f), btVector3(80, 2, -60))},
};

TEST(DistantPairsTest, TheEarlyOutAgreesWithBulletsNarrowPhase) {
    for (const BoxPose& at : kBoxPoses) {
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ", box " + at.name);
            auto box = MakeBox(c.boxHalf);
            auto round = MakeRound(c);
            const btScalar threshold = ThresholdOf(*box, *round);
            // Inside: a little nearer than Bullet's threshold. Outside: a little beyond the early
            // out's own, which takes the box at its full extents (the margin's rounding off an
            // edge or corner is up to 0.73 margins), so it must pay there.
            const btScalar gap = c.inside ? threshold - btScalar(3e-4)
                                          : threshold + 3 * kDistantPairSlack + box->getMargin();
            const btTransform roundPose = at.pose * Placement(c, *box, gap);
            for (bool roundFirst : {false, true}) {
                Pair pair(box.get(), at.pose, round.get(), roundPose, roundFirst);
                btManifoldArray scratch;
                EXPECT_FALSE(PairStaysApart(pair.pair, scratch)) << "before Bullet's first test";
                const int points = pair.Process();
                ASSERT_GE(points, 0);
                ASSERT_FLOAT_EQ(pair.Threshold(), threshold);
                EXPECT_EQ(points > 0, c.inside) << "the case is not where it means to be";
                const bool apart = BoxAndRoundApart(*box, at.pose, *round, roundPose, threshold);
                EXPECT_EQ(apart, !c.inside);
                EXPECT_EQ(PairStaysApart(pair.pair, scratch), !c.inside);
                // Bullet, run again on the empty manifold, leaves it empty as the early out says.
                if (!c.inside) {
                    EXPECT_EQ(pair.Process(), 0);
                }
            }
        }
    }
}

TEST(DistantPairsTest, OtherShapesAlwaysRunBulletsTest) {
    btBoxShape boxA(btVector3(0.3f, 0.3f, 0.3f)), boxB(btVector3(0.2f, 0.2f, 0.2f));
    btSphereShape sphereA(0.2f), sphereB(0.2f);
    btCapsuleShape capsule(0.1f, 0.3f);
    const btTransform here = btTransform::getIdentity();
    const btTransform far(btQuaternion::getIdentity(), btVector3(5, 0, 0));
    struct Other {
        const char* name;
        btCollisionShape *a, *b;
    } others[] = {{"box and box", &boxA, &boxB}, {"sphere and sphere", &sphereA, &sphereB},
                  {"sphere and capsule", &sphereA, &capsule}};
    for (const Other& o : others) {
        SCOPED_TRACE(o.name);
        EXPECT_FALSE(BoxAndRoundApart(*o.a, here, *o.b, far, 0.01f));
        Pair pair(o.a, here, o.b, far, false);
        ASSERT_EQ(pair.Process(), 0);
        btManifoldArray scratch;
        EXPECT_FALSE(PairStaysApart(pair.pair, scratch));
    }
}

// Counts the pairs the world's near callback leaves out, then hands each pair to it.
btNearCallback gWorldsCallback = nullptr;
long gLeftOut = 0;
void CountingCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    btManifoldArray scratch;
    if (PairStaysApart(pair, scratch)) ++gLeftOut;
    gWorldsCallback(pair, dispatcher, info);
}

// Spheres and lying capsules let go a few millimetres over the floor: each crosses Bullet's
// contact distance slowly, so a pair left out one substep too long would show.
void DropOntoTheFloor(PhysicsWorld& world) {
    AddFloor(world);
    for (int i = 0; i < 6; ++i) {
        const float gap = 0.002f * float(i + 1);
        ColliderDef c;
        c.shape = i % 2 ? ShapeType::Capsule : ShapeType::Sphere;
        c.radius = 0.11f + 0.02f * float(i);
        c.height = 0.5f;
        c.direction = 0;
        engine::BodyDef def;
        def.position = {1.0f * float(i), c.radius + gap, 3.0f};
        world.AddCollider(world.CreateBody(def), c);
    }
    StepFor(world, 1.0f);
}

TEST(DistantPairsTest, ABrawlEndsBitForBitAsWithBulletsNearCallback) {
    PhysicsWorld ours, bullets;
    auto* dispatcher = static_cast<btCollisionDispatcher*>(ours.NativeWorld()->getDispatcher());
    gWorldsCallback = dispatcher->getNearCallback();
    ASSERT_NE(gWorldsCallback, &btCollisionDispatcher::defaultNearCallback);
    gLeftOut = 0;
    dispatcher->setNearCallback(&CountingCallback);
    static_cast<btCollisionDispatcher*>(bullets.NativeWorld()->getDispatcher())
        ->setNearCallback(&btCollisionDispatcher::defaultNearCallback);
    DropOntoTheFloor(ours);
    DropOntoTheFloor(bullets);
    Boxer flung = Brawl(ours, 150);
    Brawl(bullets, 150);
    std::vector<BodyState> a = States(*ours.NativeWorld()), b = States(*bullets.NativeWorld());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_TRUE(SameBits(a[i], b[i])) << "body " << i;
    EXPECT_EQ(ours.NativeWorld()->getDispatcher()->getNumManifolds(),
              bullets.NativeWorld()->getDispatcher()->getNumManifolds());
    // The early out did take pairs out of the brawl's narrow phase, and the boxer did fly.
    EXPECT_GT(gLeftOut, 1000);
    EXPECT_GT(ours.GetPosition(flung.bodies[Body]).z, -2.2f + 0.5f);
}

}  // namespace
}  // namespace fftest
