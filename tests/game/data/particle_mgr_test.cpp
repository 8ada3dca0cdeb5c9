/*
 * Follows a particle effect from creation to its return to the pool. CreateParticle takes an
 * object from ObjectPool, places it in one of three ways, and plays its particle systems; a
 * RecycleParticle component goes with it, and the object is recycled once the root's duration plus
 * start lifetime has passed. Time moves only through Frame and Frames here, so each wait is an
 * exact count of steps. Most tests use small templates written in SetUp, while the last one plays
 * the shipped effects.
 */
#include <gtest/gtest.h>

#include "engine/assets/temp_content.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"
#include "game/data/object_pool.h"
#include "game/data/particle_mgr.h"
#include "game/data/recycle_particle.h"

namespace game {
namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Vec3;
using testing_content::LogCapture;
using testing_content::TempContent;

// One frame of the loop's order that matters here: Update, routines, end-of-frame flush.
void Frame(float dt) {
    // Time is advanced before anything else, so that updates and routines in this frame work with
    // the new time.
    engine::Time::BeginFrame(dt);
    engine::Scene& s = engine::Scene::Current();
    s.RunUpdate();
    s.RunRoutines();
    s.RunLateUpdate();
    s.FlushDestroyed();
}

void Frames(float seconds, float dt = 0.05f) {
    // The small margin keeps rounding in the summed steps from adding a frame: 0.75 seconds at
    // 0.05 gives 15 frames, not 16.
    for (float t = 0; t < seconds - 1e-4f; t += dt) Frame(dt);
}

class ParticleMgrTest : public testing::Test {
protected:
    void SetUp() override {
        // Duration 0.5 + start lifetime 0.3: back to the pool 0.8 s after Play.
        content.Write("Prefab/Particles/Fx_hit.json", R"({
            "components": [{"type": "ParticleSystem", "duration": 0.5, "startLifetime": 0.3, "rateOverTime": 0,
                            "bursts": [{"time": 0, "count": 6}]}],
            "children": [{"name": "Flash", "components": [{"type": "ParticleSystem", "duration": 0.2,
                          "startLifetime": 0.1, "rateOverTime": 0, "bursts": [{"time": 0, "count": 1}]}]}]})");
        // This template has no components at all, which makes it the case of an effect with no
        // duration to wait for.
        content.Write("Prefab/Particles/Smoke.json", R"({"name": "Smoke"})");
    }

    TempContent content;
    LogCapture log;
    ObjectPool& pool = ObjectPool::Instance();
    ParticleMgr& particles = ParticleMgr::Instance();
};

TEST_F(ParticleMgrTest, NoneYieldsNothingAndLeavesThePoolAlone) {
    size_t objects = engine::Scene::Current().objectCount();
    // None is tried on each of the three overloads: world position, parent with local position,
    // and interface position with parent.
    EXPECT_EQ(particles.CreateParticle(ParticleType::None, Vec3(1)), nullptr);
    EXPECT_EQ(particles.CreateParticle(ParticleType::None, nullptr, Vec3(1)), nullptr);
    EXPECT_EQ(particles.CreateParticle(ParticleType::None, engine::Vec2(1), nullptr), nullptr);
    EXPECT_TRUE(pool.poolDic.empty());
    EXPECT_TRUE(pool.GODic.empty());
    EXPECT_EQ(engine::Scene::Current().objectCount(), objects);
}

TEST_F(ParticleMgrTest, AnEffectPlaysAtItsPlaceAndReturnsAfterDurationPlusLifetime) {
    GameObject* fx = particles.CreateParticle(ParticleType::Fx_hit, Vec3(1, 2, 3));
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->name(), "Fx_hit(Clone)");
    EXPECT_EQ(fx->transform().position(), Vec3(1, 2, 3));
    auto* ps = fx->GetComponent<ParticleSystem>();
    ASSERT_TRUE(fx->GetComponent<RecycleParticle>());
    EXPECT_TRUE(ps->isPlaying());
    // The Flash child has its own, shorter system of 0.2 + 0.1 seconds. It is started with the
    // root, but the root's times decide the return.
    GameObject& flash = fx->transform().GetChild(0)->gameObject();
    EXPECT_TRUE(flash.GetComponent<ParticleSystem>()->isPlaying()) << "children play too";

    // Fifteen frames bring the time to 0.75, just short of 0.8; the two frames of the next wait
    // bring it to 0.85.
    Frames(0.75f);
    EXPECT_TRUE(fx->activeSelf());
    Frames(0.1f);
    EXPECT_FALSE(fx->activeSelf()) << "recycled once 0.8 s of game time have passed";
    ASSERT_EQ(pool.poolDic["Fx_hit(Clone)"].size(), 1u);
    EXPECT_EQ(pool.poolDic["Fx_hit(Clone)"].front().get(), fx);
}

TEST_F(ParticleMgrTest, AReusedEffectStartsCleanAndReturnsAgain) {
    GameObject* fx = particles.CreateParticle(ParticleType::Fx_hit, Vec3(0));
    Frame(0.05f);
    auto* ps = fx->GetComponent<ParticleSystem>();
    // The burst at time 0 fires in the first frame, and with a rate of 0 those six are the root's
    // whole output.
    EXPECT_EQ(ps->particleCount(), 6);
    // Taken back early by hand, with particles still alive, then reused.
    pool.Recycle(fx, true);
    EXPECT_EQ(ps->particleCount(), 0) << "deactivation clears";
    GameObject* again = particles.CreateParticle(ParticleType::Fx_hit, Vec3(5, 0, 0));
    // Getting the same object back is required here, because ps still points at its component and
    // is used for the rest of the test.
    ASSERT_EQ(again, fx);
    EXPECT_EQ(ps->particleCount(), 0) << "no leftover particles before its first frame";
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0);
    Frame(0.05f);
    EXPECT_EQ(ps->particleCount(), 6);
    // The first Play was at the origin, 5 units away. A limit of 1.5 allows for one frame of
    // movement and still tells the new place from the old.
    EXPECT_NEAR(engine::math::Distance(ps->particles()[0].position, Vec3(5, 0, 0)), 0, 1.5f);
    Frames(0.72f, 0.02f);  // game time 0.82: past the first Play's 0.8, short of the second's 0.85
    EXPECT_TRUE(fx->activeSelf()) << "the first timer no longer counts";
    // Five more frames of 0.02 take the time from 0.82 to about 0.92, past the second return at
    // 0.85.
    Frames(0.1f, 0.02f);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(pool.poolDic["Fx_hit(Clone)"].size(), 1u) << "filed once: the first timer was replaced";
    EXPECT_FALSE(log.Has(engine::LogLevel::Warning, "recycled twice"));
}

TEST_F(ParticleMgrTest, AnEffectWithoutAParticleSystemIsNeverReturned) {
    GameObject* smoke = particles.CreateParticle(ParticleType::Smoke, Vec3(0));
    ASSERT_TRUE(smoke);
    ASSERT_TRUE(smoke->GetComponent<RecycleParticle>());
    // Three seconds is far beyond the 0.8 of the other template, yet nothing files the object.
    // Whoever creates such an effect has to recycle it.
    Frames(3.0f);
    EXPECT_TRUE(smoke->activeSelf());
    EXPECT_TRUE(pool.poolDic["Smoke(Clone)"].empty());
}

TEST_F(ParticleMgrTest, ParentFormsPlaceLocally) {
    GameObject* parent = engine::Scene::Current().CreateObject("Parent");
    parent->transform().SetPosition({10, 0, 0});
    GameObject* fx = particles.CreateParticle(ParticleType::Fx_hit, &parent->transform(), Vec3(1, 0, 0));
    EXPECT_EQ(fx->transform().parent(), &parent->transform());
    // The given position is local to the parent: 10 from the parent plus 1 gives 11 in the world.
    EXPECT_EQ(fx->transform().position(), Vec3(11, 0, 0));
    GameObject* ui = particles.CreateParticle(ParticleType::Fx_hit, engine::Vec2(30, 40), &parent->transform());
    EXPECT_EQ(ui->transform().parent(), &parent->transform());
    // Neither object has a RectTransform, so the two interface coordinates go into the local
    // position with a depth of 0.
    EXPECT_EQ(ui->transform().localPosition(), Vec3(30, 40, 0));
}

TEST_F(ParticleMgrTest, TheInterfaceFormSetsTheAnchoredPosition) {
    // This template has a RectTransform, which makes the interface form set the anchored position
    // instead of the local one.
    content.Write("Prefab/Particles/Fx_skill_1.json", R"({"components": [{"type": "RectTransform"},
        {"type": "ParticleSystem", "bursts": [{"time": 0, "count": 2}]}]})");
    GameObject* panel = engine::Scene::Current().CreateObject("Panel");
    GameObject* fx = particles.CreateParticle(ParticleType::Fx_skill_1, engine::Vec2(30, 40), &panel->transform());
    auto* rect = fx->GetComponent<engine::RectTransform>();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->anchoredPosition(), engine::Vec2(30, 40));
    EXPECT_TRUE(fx->GetComponent<ParticleSystem>()->isPlaying());
}

TEST_F(ParticleMgrTest, TheRecycleTimerSurvivesTheEffectsDeactivation) {
    GameObject* fx = particles.CreateParticle(ParticleType::Fx_hit, Vec3(0));
    // The wait must not depend on the effect being active. Game code may switch the effect off
    // early, and it still has to be filed, once, after 0.8 seconds.
    fx->SetActive(false);
    Frames(0.85f);
    EXPECT_EQ(pool.poolDic["Fx_hit(Clone)"].size(), 1u);
}

// The shipped effects: every ParticleType but None has a template that loads, plays and returns.
TEST(ShippedParticlesTest, EveryEffectLoadsPlaysAndReturns) {
    LogCapture log;
    // The loop runs over the enum's own table, so a newly added ParticleType is tested without a
    // change here.
    for (const auto& [type, name] : engine::EnumText<ParticleType>::kValues) {
        if (type == ParticleType::None) continue;
        SCOPED_TRACE(std::string(name));
        GameObject* fx = ParticleMgr::Instance().CreateParticle(type, Vec3(0));
        ASSERT_TRUE(fx);
        auto* ps = fx->GetComponent<ParticleSystem>();
        ASSERT_TRUE(ps);
        Frame(0.05f);
        int live = 0;
        // Particles are summed over the root and its children, so an effect whose first particles
        // come from a child also passes.
        for (ParticleSystem* s : fx->GetComponentsInChildren<ParticleSystem>()) live += s->particleCount();
        EXPECT_GT(live, 0);
        // The frame already run and the extra 0.1 seconds put the end of the wait safely past the
        // return time.
        Frames(ps->duration + ps->startLifetime + 0.1f);
        EXPECT_FALSE(fx->activeSelf());
    }
    EXPECT_EQ(log.Errors(), 0);
}

}  // namespace
}  // namespace game
