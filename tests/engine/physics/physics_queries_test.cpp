/*
 * Tests ray casts, sphere overlaps and sphere checks against one small static scene. SetUp builds
 * it anew before each test: a floor, then three boxes in a row along +z, with each collider's id
 * kept in a member for the tests to compare against. The rays along that row run at height 0.5, so
 * the expected distances follow from the boxes' positions and sizes. Masks select layers by bit,
 * and a separate argument says whether triggers count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/physics/physics_fixture.h"

namespace fftest {
namespace {

using engine::BodyType;
using engine::ColliderId;
using engine::QueryTriggers;

// The box faces nearest the origin stand at z = 1.25 (trigger, layer 4), 2.5 (near, layer 2) and
// 5.5 (far, layer 3), each the centre minus half the size. Creation order is near, far, trigger,
// which is not the order a ray meets them in.
class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        Floor(kGroundLayer);
        // lastCollider_ is overwritten by the next Box call, so each id has to be saved right
        // after its shape is made.
        floor_ = lastCollider_;
        Box({0, 0.5f, 3}, Vec3(1), BodyType::Static, 1, 2);
        near_ = lastCollider_;
        Box({0, 0.5f, 6}, Vec3(1), BodyType::Static, 1, 3);
        far_ = lastCollider_;
        Box({0, 0.5f, 1.5f}, Vec3(0.5f), BodyType::Static, 1, 4);
        // The box is made solid first. Its definition is then copied, changed and written back
        // under the same id, so lastCollider_ still names it afterwards.
        engine::ColliderDef c = *world_.GetColliderDef(lastCollider_);
        c.isTrigger = true;
        world_.SetColliderDef(lastCollider_, c);
        trigger_ = lastCollider_;
    }

public:
    // Public because the case tables form pointers such as &QueryTest::near_ inside test classes
    // derived from this one. C++ refuses that for a protected member named through the base.
    ColliderId floor_, near_, far_, trigger_;
};

TEST_F(QueryTest, RayFindsTheNearestColliderOnTheMaskedLayers) {
    struct Case {
        const char* name;
        uint32_t mask;
        QueryTriggers triggers;
        ColliderId QueryTest::*expected;
        float distance;
    };
    const Case cases[] = {
        {"everything, triggers too", ~0u, QueryTriggers::Collide, &QueryTest::trigger_, 1.25f},
        {"triggers ignored", ~0u, QueryTriggers::Ignore, &QueryTest::near_, 2.5f},
        {"far layer only", 1u << 3, QueryTriggers::Collide, &QueryTest::far_, 5.5f},
    };
    for (const Case& c : cases) {
        auto hit = world_.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100, c.mask, c.triggers);
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->collider, this->*c.expected) << c.name;
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f) << c.name;
        // The ray travels towards +z, so the face it enters points back along -z.
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f) << c.name;
        EXPECT_EQ(hit->body, world_.GetColliderBody(hit->collider)) << c.name;
    }
    EXPECT_FALSE(world_.Raycast({0, 0.5f, 0}, {0, 0, 1}, 2.0f, 1u << 2).has_value());  // too short
    EXPECT_FALSE(world_.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100, 1u << 7).has_value());  // empty layer
}

TEST_F(QueryTest, GroundProbeSeesOnlyTheGroundLayer) {
    // From y = 3 a ray of 2.5 ends at y = 0.5, above the floor's top at 0. It passes through the
    // near box, whose top is at 1, because the mask leaves out layer 2.
    auto hit = world_.Raycast({0, 3, 3}, {0, -1, 0}, 2.5f, 1u << kGroundLayer);
    EXPECT_FALSE(hit.has_value());  // the box below is not ground and the floor is out of reach
    hit = world_.Raycast({0, 3, 3}, {0, -1, 0}, 5.0f, 1u << kGroundLayer);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, floor_);
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);
}

TEST_F(QueryTest, RaycastAllListsEveryHitNearestFirst) {
    // The ray runs level, 0.5 above the floor's top, so the floor is not among the hits.
    auto hits = world_.RaycastAll({0, 0.5f, 0}, {0, 0, 1}, 100, ~0u, QueryTriggers::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, trigger_);
    EXPECT_EQ(hits[1].collider, near_);
    EXPECT_EQ(hits[2].collider, far_);
}

TEST_F(QueryTest, RayNamesTheChildColliderOfACompound) {
    engine::BodyDef def;
    def.position = {10, 0.5f, 0};
    def.type = BodyType::Static;
    BodyId body = world_.CreateBody(def);
    engine::ColliderDef c;
    c.center = {0, 0, -1};
    c.layer = 5;
    ColliderId back = world_.AddCollider(body, c);
    c.center = {0, 0, 1};
    c.layer = 6;
    ColliderId front = world_.AddCollider(body, c);
    // Coming from z = 5 towards -z, the ray reaches the child centred at z = 1 before the one at z
    // = -1. The body sits at x = 10, clear of the row of boxes.
    auto hit = world_.Raycast({10, 0.5f, 5}, {0, 0, -1}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, front);
    // Each child keeps its own layer for queries.
    hit = world_.Raycast({10, 0.5f, 5}, {0, 0, -1}, 10, 1u << 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, back);
}

TEST_F(QueryTest, SphereOverlapFindsEachTouchedColliderOnce) {
    // The sphere spans z from 1.2 to 3.2 and reaches below y = 0, so it touches the floor, the
    // trigger and the near box but not the far one at 5.5. Comparing vectors also checks the
    // order, here the order of creation.
    auto found = world_.OverlapSphere({0, 0.5f, 2.2f}, 1.0f, ~0u);
    EXPECT_EQ(found, (std::vector<ColliderId>{floor_, near_, trigger_}));
    found = world_.OverlapSphere({0, 0.5f, 2.2f}, 1.0f, ~0u, QueryTriggers::Ignore);
    EXPECT_EQ(found, (std::vector<ColliderId>{floor_, near_}));
    found = world_.OverlapSphere({0, 0.5f, 2.2f}, 1.0f, 1u << 2);
    EXPECT_EQ(found, std::vector<ColliderId>{near_});
    EXPECT_TRUE(world_.OverlapSphere({0, 5, 20}, 1.0f, ~0u).empty());
}

TEST_F(QueryTest, SphereCheckAnswersWhetherTheOverlapFindsAnything) {
    struct Case {
        const char* name;
        Vec3 center;
        float radius;
        uint32_t mask;
        QueryTriggers triggers;
        ColliderId QueryTest::*refused;  // accept turns this one down; null: takes all
        bool expected;
    };
    const Case cases[] = {
        {"several", {0, 0.5f, 2.2f}, 1.0f, ~0u, QueryTriggers::Collide, nullptr, true},
        {"nothing near", {0, 5, 20}, 1.0f, ~0u, QueryTriggers::Collide, nullptr, false},
        {"only the trigger, ignored", {0, 0.5f, 1.5f}, 0.1f, 1u << 4, QueryTriggers::Ignore, nullptr, false},
        {"only the trigger", {0, 0.5f, 1.5f}, 0.1f, 1u << 4, QueryTriggers::Collide, nullptr, true},
        {"a layer with nothing near", {0, 0.5f, 2.2f}, 1.0f, 1u << 3, QueryTriggers::Collide, nullptr, false},
        {"the one found turned down", {0, 0.5f, 2.2f}, 1.0f, 1u << 2, QueryTriggers::Collide, &QueryTest::near_, false},
        {"one of several turned down", {0, 0.5f, 2.2f}, 1.0f, ~0u, QueryTriggers::Collide, &QueryTest::floor_, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = world_.OverlapSphere(c.center, c.radius, c.mask, c.triggers);
        // Filters the overlap list by the same rule that accept applies below, so both queries are
        // held to one expected answer.
        std::erase_if(found, [&](ColliderId id) { return c.refused && id == this->*c.refused; });
        EXPECT_EQ(!found.empty(), c.expected);
        // Left empty when the case refuses nothing, which CheckSphere must treat as accepting
        // every collider.
        std::function<bool(ColliderId)> accept;
        if (c.refused) accept = [&](ColliderId id) { return id != this->*c.refused; };
        EXPECT_EQ(world_.CheckSphere(c.center, c.radius, c.mask, c.triggers, accept), c.expected);
    }
    EXPECT_FALSE(world_.CheckSphere({0, 0, 0}, -1.0f));
    EXPECT_TRUE(Warned("sphere overlap"));
}

TEST_F(QueryTest, BadQueriesFindNothingAndSaySo) {
    // A zero direction gives the ray nowhere to go, and NaN in the origin or length leaves nothing
    // to compute. Each such query must return an empty result instead of a hit.
    EXPECT_FALSE(world_.Raycast({0, 1, 0}, {0, 0, 0}, 10).has_value());
    EXPECT_FALSE(world_.Raycast({std::nanf(""), 1, 0}, {0, -1, 0}, 10).has_value());
    EXPECT_TRUE(world_.RaycastAll({0, 1, 0}, {0, -1, 0}, std::nanf("")).empty());
    EXPECT_TRUE(world_.OverlapSphere({0, 0, 0}, -1.0f).empty());
    EXPECT_TRUE(Warned("ray cast"));
    EXPECT_TRUE(Warned("sphere overlap"));
    // An endless ray is cut to a finite one and still hits.
    EXPECT_TRUE(world_.Raycast({0, 0.5f, 0}, {0, 0, 1}, std::numeric_limits<float>::infinity()).has_value());
}

}  // namespace
}  // namespace fftest
