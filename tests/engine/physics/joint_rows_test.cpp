// A joint computes Bullet's 6-dof transforms and angles and writes its limit rows itself; they
// must be Bullet's, bit for bit, in every state a brawl, a pendulum hung from the world and a
// slider against its stops bring.
#include <gtest/gtest.h>

#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/joint_constraint.h"
#include "tests/engine/physics/boxer_fixture.h"
#include "tests/engine/physics/same_bits.h"
#include "tests/engine/physics/solver_rows.h"

namespace fftest {
namespace {

using engine::physics_detail::JointConstraint;

// Every JointConstraint of the world: Bullet's rows against the joint's own.
void ExpectBulletsRows(PhysicsWorld& world, int& compared) {
    btDiscreteDynamicsWorld& bullet = *world.NativeWorld();
    for (int c = 0; c < bullet.getNumConstraints(); ++c) {
        auto* joint = dynamic_cast<JointConstraint*>(bullet.getConstraint(c));
        if (!joint) continue;
        btTypedConstraint::btConstraintInfo1 info1;
        joint->getInfo1(&info1);
        if (info1.m_numConstraintRows == 0) continue;
        Rows ours(info1.m_numConstraintRows), bullets(info1.m_numConstraintRows);
        joint->WriteBulletRows(&ours.info);
        // The angles that chose the limits, then Bullet's own transforms, angles and limit tests
        // for the same limits under Bullet's rows.
        btVector3 angles(joint->getAngle(0), joint->getAngle(1), joint->getAngle(2));
        int limits[3];
        for (int i = 0; i < 3; ++i) limits[i] = joint->getRotationalLimitMotor(i)->m_currentLimit;
        joint->CalculateBulletTransforms();
        EXPECT_TRUE(SameBits(angles, btVector3(joint->getAngle(0), joint->getAngle(1), joint->getAngle(2))))
            << "constraint " << c << ": angles " << angles.x() << " " << angles.y() << " " << angles.z()
            << " against " << joint->getAngle(0) << " " << joint->getAngle(1) << " " << joint->getAngle(2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(limits[i], joint->getRotationalLimitMotor(i)->m_currentLimit) << "constraint " << c;
        joint->btGeneric6DofSpring2Constraint::getInfo2(&bullets.info);
        std::vector<bool> rangeRow;
        for (int i = 0; i < 3; ++i) {
            int limit = joint->getRotationalLimitMotor(i)->m_currentLimit;
            for (int k = 0; k < (limit == 4 ? 2 : limit != 0 ? 1 : 0); ++k) rangeRow.push_back(limit == 4);
        }
        int limitRows = info1.m_numConstraintRows - (joint->drive() ? joint->drive()->RowCount() : 0);
        for (int r = 0; r < limitRows; ++r) {
            const btSolverConstraint& a = ours.rows[size_t(r)];
            const btSolverConstraint& b = bullets.rows[size_t(r)];
            bool range = size_t(r) < rangeRow.size() && rangeRow[size_t(r)];
            EXPECT_TRUE(SameBits(a.m_contactNormal1, b.m_contactNormal1) &&
                        SameBits(a.m_relpos1CrossNormal, b.m_relpos1CrossNormal) &&
                        SameBits(a.m_contactNormal2, b.m_contactNormal2) &&
                        SameBits(a.m_relpos2CrossNormal, b.m_relpos2CrossNormal) &&
                        SameBits(a.m_cfm, b.m_cfm) && SameBits(a.m_lowerLimit, b.m_lowerLimit) &&
                        SameBits(a.m_upperLimit, b.m_upperLimit) && (range || SameBits(a.m_rhs, b.m_rhs)))
                << "constraint " << c << ", row " << r << ": error " << a.m_rhs << " against " << b.m_rhs;
            ++compared;
        }
    }
}

BodyId Box(PhysicsWorld& world, Vec3 at) {
    engine::BodyDef def;
    def.position = at;
    def.mass = 2;
    BodyId body = world.CreateBody(def);
    ColliderDef c;
    c.size = {0.3f, 0.3f, 0.3f};
    world.AddCollider(body, c);
    return body;
}

TEST(JointRowsTest, LimitRowsAreBulletsInEveryJointState) {
    PhysicsWorld world;
    AddFloor(world);
    Boxer standing = BuildBoxer(world, {0, 0, 0});
    Boxer flung = BuildBoxer(world, {0, 0, -2.2f});
    // A pendulum held by the world (Bullet's static-body rows) and a slider between two stops.
    BodyId bob = Box(world, {4, 3, 0});
    ConfigurableJointDef hang;
    hang.body = bob;
    hang.anchor = {0, 0.8f, 0};
    hang.xMotion = hang.yMotion = hang.zMotion = JointMotion::Locked;
    hang.angularXMotion = hang.angularYMotion = hang.angularZMotion = JointMotion::Limited;
    hang.angularYLimit = 20;
    world.CreateConfigurableJoint(hang);
    BodyId slider = Box(world, {-4, 3, 0});
    ConfigurableJointDef slide;
    slide.body = slider;
    slide.anchor = {0.1f, 0.4f, -0.2f};
    slide.xMotion = JointMotion::Limited;
    slide.linearLimit = 0.3f;
    slide.yMotion = slide.zMotion = JointMotion::Locked;
    slide.angularXMotion = slide.angularYMotion = slide.angularZMotion = JointMotion::Locked;
    world.CreateConfigurableJoint(slide);

    // Before every substep's solve, as the solver would ask.
    struct Check {
        PhysicsWorld* world;
        int compared = 0;
    } check{&world};
    world.NativeWorld()->setInternalTickCallback(
        [](btDynamicsWorld* w, btScalar) {
            auto* c = static_cast<Check*>(w->getWorldUserInfo());
            ExpectBulletsRows(*c->world, c->compared);
        },
        &check, true);
    for (int s = 0; s < 120; ++s) {
        if (s == 10) world.AddForce(flung.bodies[Body], {0, 60, 500}, engine::ForceMode::Impulse);
        if (s == 10) world.AddForce(bob, {30, 0, 12}, engine::ForceMode::Impulse);
        // Three times each way, so it is also driven into a stop it rests against.
        if (s % 10 == 5)
            world.AddForce(slider, {s % 60 < 30 ? -6.0f : 6.0f, 0, 0}, engine::ForceMode::Impulse);
        if (s % 20 == 5) world.AddTorque(slider, {3, -2, 5}, engine::ForceMode::Impulse);
        if (s == 30) world.AddForce(standing.bodies[RightHand], {0, 0, -90}, engine::ForceMode::Impulse);
        world.Step();
    }
    world.NativeWorld()->setInternalTickCallback(nullptr, nullptr, true);
    EXPECT_GT(check.compared, 10000);
}

}  // namespace
}  // namespace fftest
