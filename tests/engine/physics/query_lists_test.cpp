// The queries' kept layer lists held to Bullet's broadphase tree walk: every ray and sphere query
// answers alike either way, and the lists follow the world as bodies come, go and change layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/query_candidates.h"
#include "tests/engine/physics/brawl_fixture.h"
#include "tests/engine/physics/physics_fixture.h"

namespace fftest {
namespace {

using engine::BodyType;
using engine::ColliderId;
using engine::QueryTriggers;
using engine::RayHit;
using Walk = engine::PhysicsWorld::QueryWalk;

constexpr int kWallLayer = 0;
constexpr int kTriggerLayer = 4;
constexpr int kLooseLayer = 6;

bool SameBits(const Vec3& a, const Vec3& b) {
    return fftest::SameBits(a.x, b.x) && fftest::SameBits(a.y, b.y) && fftest::SameBits(a.z, b.z);
}

std::string Describe(const std::optional<RayHit>& h) {
    if (!h) return "miss";
    return "collider " + std::to_string(h->collider.index) + " at " + std::to_string(h->distance);
}

bool SameHit(const RayHit& a, const RayHit& b) {
    return a.collider == b.collider && a.body == b.body && SameBits(a.point, b.point) && SameBits(a.normal, b.normal) &&
           fftest::SameBits(a.distance, b.distance);
}

bool SameHit(const std::optional<RayHit>& a, const std::optional<RayHit>& b) {
    return a.has_value() == b.has_value() && (!a || SameHit(*a, *b));
}

// A static floor and walls, a loose dynamic box, a static trigger, a compound of two layers and
// two boxers, one flung into the other, so the tree's boxes are the moving, fattened ones of a
// fight.
class QueryListsTest : public PhysicsTest {
protected:
    void SetUp() override {
        flung_ = Brawl(world_, 40);
        Box({4, 1, 0}, {0.4f, 2, 6}, BodyType::Static, 1, kWallLayer);
        wall_ = lastCollider_;
        Box({-4, 1, 0}, {0.4f, 2, 6}, BodyType::Static, 1, kWallLayer);
        Box({1.5f, 0.3f, 1.5f}, Vec3(0.6f), BodyType::Dynamic, 1, kLooseLayer);
        loose_ = lastCollider_;
        Box({-1.5f, 0.5f, 1}, Vec3(1), BodyType::Static, 1, kTriggerLayer);
        engine::ColliderDef c = *world_.GetColliderDef(lastCollider_);
        c.isTrigger = true;
        world_.SetColliderDef(lastCollider_, c);
        trigger_ = lastCollider_;
        engine::BodyDef def;
        def.position = {0, 1, 3};
        def.type = BodyType::Static;
        engine::BodyId compound = world_.CreateBody(def);
        engine::ColliderDef part;
        part.center = {0, 0, -0.5f};
        part.layer = kWallLayer;
        compoundBack_ = world_.AddCollider(compound, part);
        part.center = {0, 0, 0.5f};
        part.layer = kLooseLayer;
        world_.AddCollider(compound, part);
        Steps(5);
    }

    std::optional<RayHit> Ray(Walk walk, Vec3 from, Vec3 dir, float length, uint32_t mask, QueryTriggers t) {
        world_.SetQueryWalk(walk);
        return world_.Raycast(from, dir, length, mask, t);
    }

    // Every query both ways; a failure names the query and what each walk answered.
    void ExpectSameAnswers(Vec3 from, Vec3 dir, float length, uint32_t mask, QueryTriggers t, const std::string& name) {
        SCOPED_TRACE(name);
        auto tree = Ray(Walk::BroadphaseTree, from, dir, length, mask, t);
        world_.SetQueryWalk(Walk::BroadphaseTree);
        auto treeAll = world_.RaycastAll(from, dir, length, mask, t);
        float radius = length * 0.25f;
        auto treeOverlap = world_.OverlapSphere(from, radius, mask, t);
        bool treeAny = world_.CheckSphere(from, radius, mask, t);
        for (Walk walk : {Walk::LayerLists, Walk::Cheaper}) {
            SCOPED_TRACE(walk == Walk::LayerLists ? "lists" : "the cheaper walk");
            auto lists = Ray(walk, from, dir, length, mask, t);
            EXPECT_TRUE(SameHit(tree, lists)) << "tree: " << Describe(tree) << ", lists: " << Describe(lists);
            auto listsAll = world_.RaycastAll(from, dir, length, mask, t);
            ASSERT_EQ(treeAll.size(), listsAll.size());
            for (size_t i = 0; i < treeAll.size(); ++i) EXPECT_TRUE(SameHit(treeAll[i], listsAll[i])) << "hit " << i;
            EXPECT_EQ(treeOverlap, world_.OverlapSphere(from, radius, mask, t));
            EXPECT_EQ(treeAny, world_.CheckSphere(from, radius, mask, t));
            // The ray check, taking anything, and turning down the flung boxer's parts as an
            // enemy turns down its own.
            EXPECT_EQ(world_.CheckRay(from, dir, length, mask, t), !treeAll.empty());
            auto notFlung = [this](ColliderId id) {
                return std::find(flung_.colliders.begin(), flung_.colliders.end(), id) == flung_.colliders.end();
            };
            bool blocked = std::any_of(treeAll.begin(), treeAll.end(), [&](const RayHit& h) { return notFlung(h.collider); });
            EXPECT_EQ(world_.CheckRay(from, dir, length, mask, t, notFlung), blocked);
        }
        // A wall and one child of the compound turned down, the compound's other child taken.
        auto notWalls = [this](ColliderId id) { return id != wall_ && id != compoundBack_; };
        bool blockedByTree = std::any_of(treeAll.begin(), treeAll.end(), [&](const RayHit& h) { return notWalls(h.collider); });
        for (Walk walk : {Walk::BroadphaseTree, Walk::LayerLists}) {
            world_.SetQueryWalk(walk);
            EXPECT_EQ(world_.CheckRay(from, dir, length, mask, t, notWalls), blockedByTree);
        }
    }

    ColliderId wall_, loose_, trigger_, compoundBack_;
    Boxer flung_;
};

TEST_F(QueryListsTest, RaysAndSpheresAnswerAsTheTreeWalkDoes) {
    const uint32_t ground = 1u << kGroundLayer, boxers = 1u << kBoxerLayer, all = ~0u;
    struct Case {
        const char* name;
        Vec3 from, dir;
        float length;
        uint32_t mask;
        QueryTriggers triggers;
        bool hits;  // whether the ray hits: the table covers both
    };
    const Case cases[] = {
        {"ground probe down onto the floor", {2, 2.5f, -2}, {0, -1, 0}, 3, ground, QueryTriggers::Ignore, true},
        // Bullet's ray test counts no hit at the very end of the ray.
        {"ground probe ending on the floor's top", {2, 2.5f, -2}, {0, -1, 0}, 2.5f, ground, QueryTriggers::Ignore, false},
        {"ground probe short of the floor", {2, 2.5f, -2}, {0, -1, 0}, 2.4f, ground, QueryTriggers::Ignore, false},
        {"ground probe through the boxers", {0, 2.5f, -1}, {0, -1, 0}, 3, ground, QueryTriggers::Ignore, true},
        {"tilted ground probe", {0, 1, 0}, {0.3f, -1, 0.2f}, 2.5f, ground, QueryTriggers::Ignore, true},
        {"a boxer in the way of every layer", {0, 1, 3}, {0, 0, -1}, 8, all, QueryTriggers::Collide, true},
        {"boxers only", {0, 1, 3}, {0, 0, -1}, 8, boxers, QueryTriggers::Collide, true},
        {"a wall, sideways", {0, 1.5f, 0}, {1, 0, 0}, 10, 1u << kWallLayer, QueryTriggers::Collide, true},
        {"the loose box", {1.5f, 2, 1.5f}, {0, -1, 0}, 3, 1u << kLooseLayer, QueryTriggers::Collide, true},
        {"the trigger, taken", {-1.5f, 3, 1}, {0, -1, 0}, 4, all, QueryTriggers::Collide, true},
        {"the trigger, ignored", {-1.5f, 3, 1}, {0, -1, 0}, 4, 1u << kTriggerLayer, QueryTriggers::Ignore, false},
        {"one child of the compound", {0, 1, 6}, {0, 0, -1}, 6, 1u << kWallLayer, QueryTriggers::Collide, true},
        // Nor a hit on a box the ray starts in.
        {"from inside a wall", {4, 1, 0}, {1, 0, 0}, 3, 1u << kWallLayer, QueryTriggers::Collide, false},
        {"up into nothing", {0, 5, 0}, {0, 1, 0}, 20, all, QueryTriggers::Collide, false},
        {"along an axis past everything", {20, 1, 20}, {0, 0, 1}, 20, all, QueryTriggers::Collide, false},
        {"a layer with nothing on it", {0, 1, 3}, {0, 0, -1}, 8, 1u << 20, QueryTriggers::Collide, false},
    };
    for (const Case& c : cases) {
        ExpectSameAnswers(c.from, c.dir, c.length, c.mask, c.triggers, c.name);
        EXPECT_EQ(Ray(Walk::LayerLists, c.from, c.dir, c.length, c.mask, c.triggers).has_value(), c.hits) << c.name;
    }
    // A little longer than the way down to the floor's top, and it is there.
    auto onTop = Ray(Walk::LayerLists, {2, 2.5f, -2}, {0, -1, 0}, 2.501f, ground, QueryTriggers::Ignore);
    ASSERT_TRUE(onTop.has_value());
    EXPECT_NEAR(onTop->distance, 2.5f, 1e-4f);
}

// Seeded rays and spheres all over the fight, on every mask the game uses and a few more.
TEST_F(QueryListsTest, SeededQueriesAnswerAsTheTreeWalkDoes) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> place(-5, 5), height(-0.5f, 3), unit(-1, 1), length(0.1f, 12);
    const uint32_t masks[] = {1u << kGroundLayer, 1u << kBoxerLayer, 1u << kWallLayer, (1u << kLooseLayer) | 1u,
                              ~0u};
    for (int i = 0; i < 600; ++i) {
        Vec3 from(place(rng), height(rng), place(rng));
        Vec3 dir(unit(rng), unit(rng), unit(rng));
        if (i % 3 == 0) dir = {0, -1, 0};                    // straight down, as the ground probes
        if (i % 7 == 0) dir[size_t(i % 3)] = 0;               // an axis with a zero slope
        if (engine::math::Magnitude(dir) < 1e-3f) dir = {0, -1, 0};
        QueryTriggers t = i % 2 ? QueryTriggers::Ignore : QueryTriggers::Collide;
        ExpectSameAnswers(from, dir, length(rng), masks[size_t(i) % std::size(masks)], t, "query " + std::to_string(i));
        if (HasFailure()) return;
        if (i % 100 == 99) Steps(3);  // the boxes move on
    }
}

// The entries a ray's slabs cross are exactly those Bullet's tree walk offers the ray's filter.
TEST_F(QueryListsTest, RaySlabsCrossTheEntriesTheTreeWalkReaches) {
    struct Offered : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        mutable std::set<const btBroadphaseProxy*> seen;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            seen.insert(proxy);
            return false;
        }
    };
    btDiscreteDynamicsWorld& bullet = *world_.NativeWorld();
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-5, 5), height(-1, 3), unit(-1, 1);
    for (int i = 0; i < 400; ++i) {
        btVector3 from(place(rng), height(rng), place(rng));
        btVector3 dir(unit(rng), unit(rng), unit(rng));
        if (i % 5 == 0) dir.setValue(0, -1, 0);
        if (i % 4 == 0) dir[i % 3] = 0;
        if (dir.length2() < 1e-6f) dir.setValue(1, 0, 0);
        btVector3 to = from + dir.normalized() * (0.5f + float(i % 9));
        Offered offered(from, to);
        bullet.rayTest(from, to, offered);
        engine::physics_detail::RaySlabs slabs(from, to);
        std::set<const btBroadphaseProxy*> crossed;
        for (int k = 0; k < bullet.getNumCollisionObjects(); ++k) {
            auto* proxy = static_cast<btDbvtProxy*>(bullet.getCollisionObjectArray()[k]->getBroadphaseHandle());
            if (slabs.Crosses(*proxy)) crossed.insert(proxy);
        }
        ASSERT_EQ(crossed, offered.seen) << "ray " << i;
    }
}

// Floors laid twice over each other: a ray down meets both at the same fraction, and Bullet
// keeps whichever its tree walk reaches first. The lists leave such a tie to the tree walk.
TEST_F(QueryListsTest, ATieGoesAsTheTreeWalkHasIt) {
    const uint32_t ground = 1u << kGroundLayer;
    std::vector<Vec3> rays;
    for (int k = 0; k < 8; ++k) {
        Vec3 at(10.0f + 6.0f * float(k % 4), -0.5f, 10.0f + 6.0f * float(k / 4));
        Vec3 size(1.0f + 0.5f * float(k), 1, 2);
        Box(at, size, BodyType::Static, 1, kGroundLayer);
        Box(at, size, BodyType::Static, 1, kGroundLayer);
        rays.push_back(at + Vec3(0.3f, 2.5f, 0));
    }
    Steps(1);
    for (const Vec3& from : rays) {
        auto tree = Ray(Walk::BroadphaseTree, from, {0, -1, 0}, 5, ground, QueryTriggers::Ignore);
        auto lists = Ray(Walk::LayerLists, from, {0, -1, 0}, 5, ground, QueryTriggers::Ignore);
        ASSERT_TRUE(tree.has_value());
        EXPECT_TRUE(SameHit(tree, lists)) << "tree: " << Describe(tree) << ", lists: " << Describe(lists);
        ExpectSameAnswers(from, {0, -1, 0}, 5, ground, QueryTriggers::Ignore, "level floors");
    }
}

// A list kept from one query must not outlive the world it was made from.
TEST_F(QueryListsTest, ListsFollowBodiesThatComeGoAndChangeLayer) {
    const uint32_t loose = 1u << kLooseLayer;
    const Vec3 from{-2, 2, -4}, down{0, -1, 0};
    world_.SetQueryWalk(Walk::LayerLists);
    EXPECT_FALSE(world_.Raycast(from, down, 3, loose).has_value());  // lists made: nothing there yet

    engine::BodyId added = Box({-2, 0.5f, -4}, Vec3(1), BodyType::Static, 1, kLooseLayer);
    ColliderId addedCollider = lastCollider_;
    auto hit = world_.Raycast(from, down, 3, loose);
    ASSERT_TRUE(hit.has_value()) << "a body added after the lists were made";
    EXPECT_EQ(hit->collider, addedCollider);
    EXPECT_EQ(world_.OverlapSphere(from, 1.2f, loose), std::vector<ColliderId>{addedCollider});

    engine::ColliderDef moved = *world_.GetColliderDef(addedCollider);
    moved.layer = kWallLayer;
    world_.SetColliderDef(addedCollider, moved);
    EXPECT_FALSE(world_.Raycast(from, down, 3, loose).has_value()) << "a collider moved off the layer";
    EXPECT_TRUE(world_.Raycast(from, down, 3, 1u << kWallLayer).has_value()) << "and onto another";

    world_.DestroyBody(added);
    EXPECT_FALSE(world_.Raycast(from, down, 3, 1u << kWallLayer).has_value()) << "a body removed";
    EXPECT_FALSE(world_.CheckSphere(from, 1.2f, 1u << kWallLayer));

    // A wall off and on again, between two queries of the same mask.
    world_.SetColliderEnabled(wall_, false);
    EXPECT_FALSE(world_.CheckSphere({4, 1, 0}, 0.1f, 1u << kWallLayer));
    world_.SetColliderEnabled(wall_, true);
    EXPECT_TRUE(world_.CheckSphere({4, 1, 0}, 0.1f, 1u << kWallLayer));
}

}  // namespace
}  // namespace fftest
