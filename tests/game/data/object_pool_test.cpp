/*
 * Tests the pool that clones templates and hands recycled objects out again. Get looks in poolDic
 * under the clone's name, for example "Smoke(Clone)", and takes the object at the front; if the
 * list is empty it clones the template kept in GODic, loading it on first use. Recycle deactivates
 * an object and files it at the back of the list for its current name. GODic is keyed by the bare
 * name, poolDic by the object's name. Init adds a root object that serves as the default parent.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/assets/assets.h"
#include "engine/assets/temp_content.h"
#include "engine/scene/scene.h"
#include "game/data/object_pool.h"
#include "game/data/particle_type.h"

namespace game {
namespace {

using engine::GameObject;
using engine::LogLevel;
using engine::Vec3;
using testing_content::LogCapture;
using testing_content::TempContent;

class ObjectPoolTest : public testing::Test {
protected:
    // The two Same files differ in position alone, so a clone's x of 1 or 2 tells which folder its
    // template came from.
    void SetUp() override {
        content.Write("Prefab/Particles/Smoke.json", R"({"position": [0, 1, 0], "rotation": [0, 30, 0]})");
        content.Write("Prefab/Env/txtEarn.json", "{}");
        content.Write("Prefab/A/Same.json", R"({"position": [1, 0, 0]})");
        content.Write("Prefab/B/Same.json", R"({"position": [2, 0, 0]})");
    }

    TempContent content;
    LogCapture log;
    engine::Scene& scene = engine::Scene::Current();
    ObjectPool& pool = ObjectPool::Instance();
};

TEST_F(ObjectPoolTest, TwoRequestsGiveTwoObjectsAndTheFirstRecycledComesBackFirst) {
    GameObject* a = pool.Get("Particles", "Smoke");
    GameObject* b = pool.Get("Particles", ParticleType::Smoke);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->name(), "Smoke(Clone)");
    EXPECT_EQ(b->name(), "Smoke(Clone)");
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform().localPosition(), Vec3(0, 1, 0)) << "a clone keeps the template's placement";
    // b is recycled before a, against the order of creation, so the Gets below show a queue: the
    // object idle longest leaves first.
    pool.Recycle(b);
    pool.Recycle(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.poolDic["Smoke(Clone)"].size(), 2u);
    EXPECT_EQ(pool.Get("Particles", "Smoke"), b);
    EXPECT_EQ(pool.Get("Particles", "Smoke"), a);
    EXPECT_NE(pool.Get("Particles", "Smoke"), a) << "the list is empty again: a fresh clone";
}

TEST_F(ObjectPoolTest, ATemplateIsCachedByNameAloneWhateverTheFolder) {
    GameObject* fromA = pool.Get("A", "Same");
    GameObject* fromB = pool.Get("B", "Same");
    EXPECT_EQ(fromA->transform().localPosition(), Vec3(1, 0, 0));
    // A position of 2 would mean B's own file had been read. Templates in different folders
    // therefore need distinct names to be told apart.
    EXPECT_EQ(fromB->transform().localPosition(), Vec3(1, 0, 0)) << "B's request clones the template loaded from A";
    EXPECT_EQ(pool.GODic.size(), 1u);
}

TEST_F(ObjectPoolTest, APreloadedTemplateIsClonedWithoutLoadingAndMakesNoObjectBefore) {
    size_t before = scene.objectCount();
    pool.Preload("Particles", ParticleType::Smoke);
    pool.Preload("Env", "Nope");
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_TRUE(log.lines.empty()) << "a missing template is reported by its use, not here";
    ASSERT_EQ(pool.GODic.size(), 1u);

    // The file now says 9 and the asset cache is emptied, so a clone at height 1 can come from
    // nowhere but the template that Preload stored.
    content.Write("Prefab/Particles/Smoke.json", R"({"position": [0, 9, 0]})");
    engine::Assets::ClearCache();
    EXPECT_EQ(pool.Get("Particles", "Smoke")->transform().localPosition(), Vec3(0, 1, 0))
        << "the first clone comes from the preloaded template";
    // The failed Preload left nothing behind, so Get tries the load again, and this time it logs
    // and throws.
    EXPECT_THROW(pool.Get("Env", "Nope"), std::runtime_error);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Env/Nope"));
}

TEST_F(ObjectPoolTest, AnObjectGoesBackToTheListOfItsCurrentName) {
    GameObject* smoke = pool.Get("Particles", "Smoke");
    smoke->SetName("Renamed");
    pool.Recycle(smoke);
    // Renaming an object while it is in use moves it to another list on Recycle. The next request
    // for Smoke then finds its list empty and makes a fresh clone.
    EXPECT_TRUE(pool.poolDic["Smoke(Clone)"].empty());
    ASSERT_EQ(pool.poolDic["Renamed"].size(), 1u);
    EXPECT_NE(pool.Get("Particles", "Smoke"), smoke);
}

TEST_F(ObjectPoolTest, AMissingTemplateIsLoggedStopsTheCallerAndCachesNothing) {
    size_t before = scene.objectCount();
    // Get throws instead of returning null, so callers need no null check, but they must expect
    // the exception for a wrong name.
    EXPECT_THROW(pool.Get("Env", "Nope"), std::runtime_error);
    EXPECT_TRUE(log.HasExact(LogLevel::Error, "Failed Load_UIPrefab from Prefab/Env/Nope"));
    EXPECT_TRUE(pool.GODic.empty());
    EXPECT_EQ(scene.objectCount(), before);
}

TEST_F(ObjectPoolTest, ResetZeroesLocalPlacementAndReuseKeepsWorldPlacement) {
    GameObject* parent = scene.CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    // The last argument asks for a reset: the template's height of 1 and its 30 degree turn are
    // dropped, and the clone sits exactly on its parent at (10, 0, 0).
    GameObject* reset = pool.Get("Particles", "Smoke", &parent->transform(), true);
    EXPECT_EQ(reset->transform().parent(), &parent->transform());
    EXPECT_EQ(reset->transform().localPosition(), Vec3(0));
    EXPECT_NEAR(engine::math::Angle(reset->transform().localRotation(), engine::math::Identity()), 0, 1e-3);

    reset->transform().SetPosition({3, 4, 5});
    pool.Recycle(reset);
    GameObject* other = scene.CreateObject("Other");
    other->transform().SetPosition({-1, 0, 0});
    // No reset is asked for this time, so the reused object keeps its world position when it
    // changes parent. Under a parent at (-1, 0, 0) it stays at (3, 4, 5), which makes its local
    // position (4, 4, 5).
    GameObject* again = pool.Get("Particles", "Smoke", &other->transform());
    ASSERT_EQ(again, reset);
    EXPECT_EQ(again->transform().parent(), &other->transform());
    EXPECT_NEAR(engine::math::Distance(again->transform().position(), {3, 4, 5}), 0, 1e-4);
}

TEST_F(ObjectPoolTest, InitFilesOneTxtEarnAndMakesThePoolRoot) {
    // The root does not exist until Init, so this null is the state in which the default parent
    // means the scene root.
    EXPECT_EQ(pool.PoolTrans(), nullptr);
    pool.Init();
    ASSERT_NE(pool.PoolTrans(), nullptr);
    EXPECT_EQ(pool.GetTrans(), pool.PoolTrans());
    EXPECT_EQ(pool.PoolTrans()->gameObject().name(), "Pool");
    ASSERT_EQ(pool.poolDic["txtEarn(Clone)"].size(), 1u);
    GameObject* earn = pool.poolDic["txtEarn(Clone)"].front().get();
    EXPECT_FALSE(earn->activeSelf());
    // Init gets and recycles this object before it creates the root, and a Recycle without the
    // second argument leaves the parent alone.
    EXPECT_EQ(earn->transform().parent(), nullptr) << "taken before the root existed, filed without re-hanging";

    GameObject* smoke = pool.Get("Particles", "Smoke");
    EXPECT_EQ(smoke->transform().parent(), pool.PoolTrans()) << "the default parent is the pool root";
    GameObject* elsewhere = scene.CreateObject("Elsewhere");
    smoke->transform().SetParent(&elsewhere->transform());
    // Passing true hangs the object back under the pool root; it had been moved to Elsewhere while
    // in use.
    pool.Recycle(smoke, true);
    EXPECT_EQ(smoke->transform().parent(), pool.PoolTrans());
}

TEST_F(ObjectPoolTest, WithoutInitDefaultPlacedObjectsHangAtTheSceneRoot) {
    GameObject* smoke = pool.Get("Particles", "Smoke");
    EXPECT_EQ(smoke->transform().parent(), nullptr);
    GameObject* parent = scene.CreateObject("Parent");
    smoke->transform().SetParent(&parent->transform());
    // With no pool root to return to, the same call detaches the object from Parent and leaves it
    // at the top of the scene.
    pool.Recycle(smoke, true);
    EXPECT_EQ(smoke->transform().parent(), nullptr);
}

TEST_F(ObjectPoolTest, AnIdleObjectDestroyedSinceIsSkipped) {
    GameObject* level = scene.CreateObject("Level");
    GameObject* a = pool.Get("Particles", "Smoke", &level->transform());
    GameObject* b = pool.Get("Particles", "Smoke");
    // a is filed first, so it is at the front of the list when its parent is destroyed and takes
    // it along. Get then has to step over the dead entry, with a warning, to reach b.
    pool.Recycle(a);  // stays under the level
    pool.Recycle(b);
    scene.DestroyImmediate(level);
    EXPECT_EQ(pool.Get("Particles", "Smoke"), b);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "ObjectPool: an idle Smoke(Clone) was destroyed; skipped"));
}

TEST_F(ObjectPoolTest, RecyclingTwiceFilesTheObjectOnce) {
    GameObject* a = pool.Get("Particles", "Smoke");
    pool.Recycle(a);
    // The second Recycle warns and files nothing. A duplicate entry would let two later Gets
    // return the same object to two users.
    pool.Recycle(a);
    EXPECT_EQ(pool.poolDic["Smoke(Clone)"].size(), 1u);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "recycled twice"));
    EXPECT_EQ(pool.Get("Particles", "Smoke"), a);
    EXPECT_NE(pool.Get("Particles", "Smoke"), a) << "never handed out twice";
    // Null is accepted and passed back.
    EXPECT_EQ(pool.Recycle(nullptr), nullptr);
}

TEST_F(ObjectPoolTest, ClearForgetsBothMapsAndDestroysNothing) {
    GameObject* a = pool.Get("Particles", "Smoke");
    pool.Recycle(a);
    size_t objects = scene.objectCount();
    pool.Clear();
    EXPECT_TRUE(pool.poolDic.empty());
    EXPECT_TRUE(pool.GODic.empty());
    EXPECT_EQ(scene.objectCount(), objects);
    // a still exists in the scene, inactive, but the pool no longer knows it. The template was
    // forgotten as well, so this Get loads it again and makes a new clone.
    EXPECT_NE(pool.Get("Particles", "Smoke"), a);
}

}  // namespace
}  // namespace game
