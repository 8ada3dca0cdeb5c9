// The bot's picture of the floor: clearances on pieces and across gaps, safe points, and the
// pieces read from a shipped arena.
#include <gtest/gtest.h>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "game/autoplay/arena_floor.h"

namespace game {
namespace {

using engine::Vec2;

// Two pieces of 10 x 4 with a 2-unit gap between them, bridged in the middle by a 2-wide plank.
ArenaFloor Bridged() {
    // Each piece is min x, max x, min y, max y: the front one spans x -5 to 5 and y -6 to -2. The
    // plank shares the edges y = -2 and y = 2 with its neighbours, so the three form one connected
    // floor.
    return ArenaFloor({{-5, 5, -6, -2}, {-1, 1, -2, 2}, {-5, 5, 2, 6}});
}

// Clearance is signed: positive on the floor, negative off it, with the size giving the distance
// to the edge that counts.
TEST(ArenaFloorTest, ClearanceIsTheDistanceToTheNearestEdgeOfTheDeepestPiece) {
    struct Case {
        const char* what;
        Vec2 p;
        float clearance;
    };
    // At the plank's mouth, (0, -2.5), the edge y = -2 is only 0.5 away but open, so the corner
    // (1, -2) decides: the root of 1 + 0.25 is 1.118. Over the gap at (3, 0) the plank's side at x
    // = 1 and both pieces are 2 away, hence -2.
    const Case cases[] = {
        {"middle of the front piece", {0, -4}, 2},
        {"near the front piece's side", {4.5f, -4}, 0.5f},
        {"on the plank", {0, 0}, 1},
        {"at the plank's mouth: the seam is no edge, the plank's corner is", {0, -2.5f}, 1.1180340f},
        {"on the seam itself", {0, -2}, 1},
        {"over the gap beside the plank", {3, 0}, -2},
        {"off the back", {0, 7}, -1},
    };
    ArenaFloor floor = Bridged();
    for (const Case& c : cases) EXPECT_NEAR(floor.Clearance(c.p), c.clearance, 1e-4f) << c.what;
}

TEST(ArenaFloorTest, ASegmentAcrossTheGapHasNoClearanceOneOverThePlankHas) {
    ArenaFloor floor = Bridged();
    // The line passes (3, 0), where the clearance is -2, although both of its ends stand well
    // inside a piece. The lowest value on the way is what counts.
    EXPECT_LT(floor.SegmentClearance({3, -4}, {3, 4}), 0) << "straight over the gap";
    EXPECT_NEAR(floor.SegmentClearance({0, -4}, {0, 4}), 1, 1e-4f) << "along the plank, as wide as its middle";
    // Start and end coincide, so the segment has no direction to work with and must give the
    // clearance of the point itself.
    EXPECT_NEAR(floor.SegmentClearance({0, -4}, {0, -4}), 2, 1e-4f) << "a point";
}

TEST(ArenaFloorTest, SafePointsKeepTheirMargin) {
    ArenaFloor floor = Bridged();
    struct Case {
        const char* what;
        Vec2 p;
        Vec2 expected;
    };
    // With a margin of 1.5 the big pieces shrink to x -3.5 to 3.5, so 4.8 moves to 3.5 and y
    // stays. From (4, 0.5) the back piece's corner (3.5, 3.5) is about 3.04 away and the front
    // piece's (3.5, -3.5) about 4.03, so the back one wins.
    const Case cases[] = {
        {"already safe", {0, -4}, {0, -4}},
        {"near the side", {4.8f, -4}, {3.5f, -4}},
        {"over the gap, nearest safe point on a piece", {4, 0.5f}, {3.5f, 3.5f}},
    };
    for (const Case& c : cases) {
        Vec2 got = floor.SafePointNear(c.p, 1.5f);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.what;
    }
    // Both ends of the pick range are included, and u with 1 - u visits two opposite corners. The
    // plank is 2 wide and can never offer a margin of 1.5, so no pick may land on its middle.
    for (float pick : {0.0f, 0.3f, 0.5f, 0.7f, 1.0f}) {
        for (float u : {0.0f, 1.0f}) {
            Vec2 p = floor.SafePointAt(pick, u, 1 - u, 1.5f);
            EXPECT_GE(floor.Clearance(p), 1.5f - 1e-4f) << pick << " " << u;
        }
    }
    // Wider than every piece: the deepest piece's middle.
    Vec2 middle = floor.SafePointAt(0.5f, 0, 0, 3);
    // A margin of 3 would need a piece 6 deep; these are 4 deep, so 2 is the best there is.
    EXPECT_NEAR(floor.Clearance(middle), 2, 1e-4f);
    EXPECT_EQ(ArenaFloor().SafePointNear({3, 3}, 1), Vec2(0)) << "no floor at all";
    // With no floor the clearance is hugely negative, so a comparison with any ordinary margin
    // fails.
    EXPECT_LT(ArenaFloor().Clearance({0, 0}), -1e6f);
}

TEST(ArenaFloorTest, ReadsTheGroundPiecesOfABridgedArena) {
    ASSERT_TRUE(engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json"));
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Level/Level_8");
    ASSERT_TRUE(tpl);
    engine::GameObject* level = engine::Instantiate(*tpl);
    ASSERT_TRUE(level);
    ArenaFloor floor = ArenaFloor::FromLevel(level);
    ASSERT_EQ(floor.Rects().size(), 3u) << "front, bridge and back; the posts are not floor";
    EXPECT_NEAR(floor.Clearance({0, -5.4f}), 3.6f, 1e-3f) << "the front piece is 7.2 deep";
    // The front piece ends at y = -1.8, so if the bridge's ends counted as edges the answer could
    // not be above about 1.8. Getting 2.45 shows that only the sides limit it.
    EXPECT_NEAR(floor.Clearance({0, 0}), 2.45f, 1e-3f) << "the bridge's ends rest on the pieces; its sides count";
    EXPECT_LT(floor.Clearance({4, 0}), 0) << "beside the bridge";
    // A missing level is accepted and gives an empty floor.
    EXPECT_TRUE(ArenaFloor::FromLevel(nullptr).Empty());
}

}  // namespace
}  // namespace game
