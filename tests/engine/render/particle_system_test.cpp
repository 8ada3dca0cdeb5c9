/*
 * Drives particle systems by hand, with no frame loop: a test configures a system, calls Play,
 * then advances it with Simulate and inspects the particles left. Emission happens inside
 * Simulate, so counts are read after at least one step. The fixture seeds the shared random
 * generator before each test, which keeps the sampled directions repeatable. The later tests cover
 * how the component is read from a JSON template, which errors bad values give, and how it starts
 * by itself when enabled.
 */
#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing::Test {
protected:
    void SetUp() override { Random::Seed(7); }

    // Builds a silent system, so that a test sees only the emission it asks for. The component
    // joins its object before playOnAwake is cleared, so Stop is needed to end a start that may
    // already have happened; false leaves children out of it.
    ParticleSystem* Make(const char* name = "fx", Transform* parent = nullptr) {
        GameObject* go = scene.CreateObject(name, parent);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        ps->rateOverTime = 0;
        ps->Stop(false);
        return ps;
    }

    // Advances in whole steps until the requested time is covered: 0.28 s at 0.02 makes 14 steps.
    // The 1e-4 slack keeps float error in the running sum from adding one step too many.
    static void Run(ParticleSystem& ps, float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps.Simulate(dt);
    }

    Scene scene;
};

TEST_F(ParticleSystemTest, BurstLeavesFromTheEmitterAndDiesAfterItsLifetime) {
    ParticleSystem* ps = Make();
    ps->transform().SetPosition({1, 2, 3});
    ps->duration = 0.5f;
    ps->startLifetime = 0.3f;
    ps->startSpeed = {4, 4};
    ps->shapeRadius = 0;
    ps->shapeAngle = 10;
    ps->bursts = {{0, 12}};
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0) << "emission waits for the first step";
    // The particles are born in this step but not yet moved by it: at speed 4 a full step would
    // carry them 0.08 from the emitter, far outside the 1e-4 checked below.
    ps->Simulate(0.02f);
    ASSERT_EQ(ps->particleCount(), 12);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(math::Distance(p.position, {1, 2, 3}), 0, 1e-4);
        EXPECT_NEAR(math::Magnitude(p.velocity), 4, 1e-3);
        EXPECT_LE(math::Angle(p.velocity, math::kForward), 10.01f) << "within the cone around +z";
        EXPECT_FLOAT_EQ(p.lifetime, 0.3f);
    }
    // Their age is now 0.28, just under the 0.3 lifetime. The next 0.04 takes it to 0.32 and they
    // die.
    Run(*ps, 0.28f);
    EXPECT_EQ(ps->particleCount(), 12);
    Run(*ps, 0.04f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "the cycle is not over yet";
    // The system's clock goes from 0.34 to 0.54 here, past the 0.5 duration, so with no particles
    // left it stops playing.
    Run(*ps, 0.2f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, RateEmitsPerSecondOfGameTimeWhateverTheStep) {
    for (float dt : {0.01f, 0.05f, 0.2f}) {
        SCOPED_TRACE(dt);
        ParticleSystem* ps = Make();
        ps->duration = 1;
        // Outlives the run, so the live count equals the number emitted.
        ps->startLifetime = 10;
        ps->rateOverTime = 30;
        ps->Play();
        Run(*ps, 1.0f + dt, dt);  // a little past the end: steps of 0.01 add up to under 1
        // At a step of 0.01 the rate gives 0.3 particles a step, so fractions must carry over
        // between steps. At 0.2 it gives 6, and the sixth step lies past the end of the cycle, so
        // emission must be cut there or the count would be 36.
        EXPECT_NEAR(ps->particleCount(), 30, 1);
        EXPECT_FALSE(ps->isEmitting()) << "a single cycle";
    }
}

TEST_F(ParticleSystemTest, LoopingRefiresBurstsEachCycleEvenAcrossALongFrame) {
    ParticleSystem* ps = Make();
    ps->looping = true;
    ps->duration = 0.1f;
    ps->startLifetime = 5;
    ps->bursts = {{0, 1}, {0.05f, 2}};
    ps->Play();
    ps->Simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 1);
    ps->Simulate(0.04f);
    EXPECT_EQ(ps->particleCount(), 3);
    // The clock runs from 0.06 to 0.36. New cycles start at 0.1, 0.2 and 0.3, and their second
    // bursts fall at 0.15, 0.25 and 0.35, so each adds 1 + 2 particles.
    ps->Simulate(0.3f);  // crosses three cycle ends
    EXPECT_EQ(ps->particleCount(), 3 + 3 * 3);
    EXPECT_TRUE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesClearRemovesThemAndChildrenFollow) {
    ParticleSystem* parent = Make("parent");
    ParticleSystem* child = Make("child", &parent->transform());
    for (ParticleSystem* ps : {parent, child}) {
        // A looping system has no last cycle, so when isEmitting turns false below it is because
        // of Stop.
        ps->looping = true;
        ps->startLifetime = 1;
        ps->bursts = {{0, 5}};
    }
    parent->Play();
    parent->Simulate(0.02f);
    child->Simulate(0.02f);
    EXPECT_EQ(child->particleCount(), 5) << "Play with children plays the child too";
    parent->Stop();
    EXPECT_FALSE(child->isEmitting());
    EXPECT_TRUE(child->isPlaying()) << "particles still alive";
    // The child's particles are about 0.5 s old with a lifetime of 1, so Stop must have left them
    // alone.
    Run(*child, 0.5f);
    EXPECT_EQ(child->particleCount(), 5);
    parent->Clear();
    EXPECT_EQ(child->particleCount(), 0);
    // Playing means still emitting or still having live particles; after Stop and Clear neither
    // holds.
    EXPECT_FALSE(child->isPlaying());
    parent->Play(false);
    EXPECT_FALSE(child->isPlaying()) << "without children only this one plays";
}

TEST_F(ParticleSystemTest, SizeColourGravityAndDragFollowTheSettings) {
    ParticleSystem* ps = Make();
    ps->startLifetime = 1;
    ps->startSize = {2, 2};
    ps->startColor = Color(1, 0.5f, 0, 1);
    // Keys are a fraction of the particle's life and a factor on its start value. At half life the
    // size is 2 * 0.5 = 1 and the alpha 1 * 0.5.
    ps->sizeOverLifetime = {{0, 1}, {1, 0}};
    ps->colorOverLifetime = {{0, Color::White()}, {1, Color(1, 1, 1, 0)}};
    ps->startSpeed = {0, 0};
    ps->gravityModifier = 1;
    ps->bursts = {{0, 1}};
    ps->Play();
    // A tiny first step gives birth to the particle, so that the 0.5 s run after it is almost
    // exactly its age.
    ps->Simulate(0.001f);
    Run(*ps, 0.5f, 0.01f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.size, 1, 0.03);
    EXPECT_NEAR(p.color.a, 0.5f, 0.02);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4) << "over-life colour multiplies the start colour";
    EXPECT_NEAR(p.velocity.y, -ParticleSystem::kGravity * 0.5f, 0.05f);

    ParticleSystem* slow = Make("slow");
    slow->startLifetime = 5;
    slow->startSpeed = {10, 10};
    slow->drag = 1;
    slow->bursts = {{0, 1}};
    slow->Play();
    slow->Simulate(0.001f);
    Run(*slow, 1.0f, 0.01f);
    // Drag 1 at a step of 0.01 takes 1% of the speed each step, so 100 steps leave about 3.66 of
    // the initial 10.
    EXPECT_NEAR(math::Magnitude(slow->particles()[0].velocity), 10 * std::pow(0.99f, 100), 0.05f);
}

TEST_F(ParticleSystemTest, EmissionStopsAtTheParticleCap) {
    ParticleSystem* ps = Make();
    ps->maxParticles = 4;
    ps->startLifetime = 5;
    ps->bursts = {{0, 10}};
    // On its own this would add about 50 particles in the run. The burst has already filled the
    // cap, and with a lifetime of 5 no slot comes free.
    ps->rateOverTime = 100;
    ps->Play();
    Run(*ps, 0.5f);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleSystemTest, SphereEmitsOutwardFromInsideTheBall) {
    ParticleSystem* ps = Make();
    ps->shape = ParticleShape::Sphere;
    ps->shapeRadius = 0.5f;
    ps->startSpeed = {1, 1};
    ps->bursts = {{0, 200}};
    ps->Play();
    // The step is short enough that positions are still practically the spawn points.
    ps->Simulate(1e-4f);
    float sumY = 0;
    for (const Particle& p : ps->particles()) {
        EXPECT_LE(math::Magnitude(p.position), 0.5f + 1e-3f);
        // Too near the centre, the direction from it is mostly rounding noise, so those particles
        // are passed over.
        if (math::Magnitude(p.position) > 1e-3f) {
            EXPECT_GT(glm::dot(math::Normalized(p.position), p.velocity), 0.99f);
        }
        sumY += p.velocity.y;
    }
    // Directions spread evenly over a sphere give a mean y with a standard deviation near 0.04 for
    // 200 samples, so 0.15 leaves ample room.
    EXPECT_NEAR(sumY / 200, 0, 0.15) << "all round, not one way";
}

TEST_F(ParticleSystemTest, SameSeedSameParticles) {
    auto run = [this] {
        Random::Seed(99);
        ParticleSystem* ps = Make();
        ps->startSpeed = {1, 5};
        ps->bursts = {{0, 20}};
        ps->Play();
        Run(*ps, 0.3f);
        // The lambda's deduced return type is a value, so the caller gets a copy that does not
        // depend on the system.
        return ps->particles();
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].position, b[i].position);
}

TEST_F(ParticleSystemTest, TemplateFieldsAreRegistered) {
    // Ranges are written either as a [min, max] pair, as in startSpeed, or as a single number, as
    // in startSize.
    auto tpl = Template::Parse(R"({"components": [{"type": "ParticleSystem", "duration": 2, "looping": true,
        "playOnAwake": false, "startLifetime": 0.4, "startSpeed": [1, 3], "startSize": 0.2, "startColor": "#ff8800",
        "gravityModifier": 0.5, "drag": 2, "rateOverTime": 0, "bursts": [{"time": 0, "count": 8}],
        "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0}],
        "colorOverLifetime": [{"time": 1, "color": [1, 1, 1, 0]}], "shape": "Sphere", "shapeAngle": 5,
        "shapeRadius": 0.1, "maxParticles": 50}]})", "fx.json");
    ASSERT_TRUE(tpl);
    GameObject* go = Instantiate(*tpl, scene, nullptr);
    auto* ps = go->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->duration, 2);
    EXPECT_TRUE(ps->looping);
    EXPECT_FALSE(ps->isPlaying()) << "not played on awake";
    EXPECT_FLOAT_EQ(ps->startSpeed.max, 3);
    EXPECT_FLOAT_EQ(ps->startSize.min, 0.2f);
    EXPECT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 8);
    EXPECT_EQ(ps->shape, ParticleShape::Sphere);
    EXPECT_EQ(ps->colorOverLifetime.size(), 1u);
    EXPECT_EQ(ps->maxParticles, 50);

    std::vector<std::string> errors;
    EXPECT_FALSE(Template::Parse(R"({"components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": -1}]}]})", "fx.json", &errors));
    // Stops the test before errors[0] would read an empty vector. The later cases use at(0), which
    // throws instead.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "fx.json: components[0].bursts[0]: count: expected 0..100000");
    // Emptied between parses, so that the first entry can only come from the next one.
    errors.clear();
    EXPECT_FALSE(Template::Parse(R"({"components": [{"type": "ParticleSystem", "startSpeed": [3, 1]}]})", "fx.json", &errors));
    EXPECT_EQ(errors.at(0), "fx.json: components[0].startSpeed: expected [min, max] with min <= max");
    errors.clear();
    EXPECT_FALSE(Template::Parse(R"({"components": [{"type": "ParticleSystem", "sizeOverLifetime": [{"time": "a"}]}]})", "fx.json", &errors));
    EXPECT_EQ(errors.at(0), "fx.json: components[0].sizeOverLifetime[0].time: expected number");
}

TEST_F(ParticleSystemTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* go = scene.CreateObject("auto");
    // Inactive before the component is added, so adding it must not start it. playOnAwake is left
    // at its default, which this test relies on being true.
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_FALSE(ps->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
}

}  // namespace
}  // namespace engine
