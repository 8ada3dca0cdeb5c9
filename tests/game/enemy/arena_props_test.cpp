// The arena's small components: knockable crates, the pick-up sensor, the bullets' contact
// relay, spinning decorations, trail resets and the wall-authoring aid. Physics at 0.02 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/layers.h"
#include "game/enemy/box_proxy.h"
#include "game/enemy/hit_relays.h"
#include "game/enemy/wall_collider_tool.h"

namespace game {
namespace {

using engine::Vec3;

// Runs the props in whole engine frames of 1/60 s while physics steps at 0.02 s, so a frame may
// pass without a physics step. Some tests call the contact handlers by hand, others let real
// bodies collide.
class ArenaPropsTest : public testing::Test {
protected:
    void SetUp() override {
        // The layers come from the project's own settings, so the NameToLayer calls in the tests
        // give the numbers the game uses. The text is dereferenced unchecked, so the settings must
        // be readable.
        engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
        loop = std::make_unique<engine::StandardFrame>(scene());
    }
    static engine::Scene& scene() { return engine::Scene::Current(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop->RunFrame(kDt);
    }
    // Stops at the first frame at or past the given time, so it can overshoot by up to one frame,
    // and it does nothing if that time has already passed.
    void RunUntil(float time) {
        while (engine::Time::time() < time) Frames(1);
    }

    // A crate resting in the air (no gravity) at the origin.
    BoxProxy* Crate(Vec3 at = {0, 1, 0}) {
        engine::GameObject* go = scene().CreateObject("Box");
        go->transform().SetPosition(at);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetUseGravity(false);
        go->AddComponent<engine::BoxCollider>();
        return go->AddComponent<BoxProxy>();
    }
    // Has neither body nor collider, so it never touches anything by itself; tests hand it to a
    // crate through Touch. It stands at x = -1, to the left of the crate, which makes a knock
    // point along +x.
    engine::GameObject* Striker(const std::string& layer, const std::string& tag) {
        engine::GameObject* go = scene().CreateObject("Striker");
        go->SetLayer(engine::Layers::NameToLayer(layer));
        go->SetTag(tag);
        go->transform().SetPosition({-1, 1, 0});
        return go;
    }
    // Only the other object and its transform are filled in. A handler tested this way must not
    // depend on contact points or on the speed of the impact.
    static engine::Collision Touch(engine::GameObject* other) {
        engine::Collision c;
        c.gameObject = other;
        c.transform = &other->transform();
        return c;
    }
    // Counts active root objects only, each comparison adding 0 or 1. Smoke that has been switched
    // off, or that hangs under a parent, is not counted.
    static int Smokes() {
        int n = 0;
        for (engine::GameObject* root : scene().roots()) n += root->name() == "Smoke(Clone)" && root->activeSelf();
        return n;
    }

    static constexpr float kDt = 1.0f / 60.0f;
    std::unique_ptr<engine::StandardFrame> loop;
};

TEST_F(ArenaPropsTest, OnlyATaggedBodyOnTheFightersLayerKnocksACrate) {
    struct Case {
        const char* layer;
        const char* tag;
        bool knocks;
    };
    // Layer and tag must both fit: the right layer with "Untagged" fails, and so does the tag
    // "Player" on the Default layer.
    const Case cases[] = {
        {"Player_1", "CanBeGrabbed", true}, {"Player_1", "Player", true}, {"Player_1", "Skill", true},
        {"Player_1", "Untagged", false},    {"Enemy", "CanBeGrabbed", false}, {"Default", "Player", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.layer) + " " + c.tag);
        BoxProxy* box = Crate();
        // One frame lets the new crate's components start before the contact is delivered.
        Frames(1);
        box->OnCollisionEnter(Touch(Striker(c.layer, c.tag)));
        Frames(1);
        Vec3 v = box->rb->velocity();
        if (c.knocks) {
            EXPECT_NEAR(v.x, 50.0f, 0.5f);  // 50 N s on 1 kg, away from the striker at x = -1
            EXPECT_NEAR(v.y, 0.0f, 0.1f);
        } else {
            EXPECT_NEAR(engine::math::Magnitude(v), 0.0f, 1e-4f);
        }
        // Each case puts its crate in the same place, so the old one is switched off to keep it
        // from colliding with the next.
        box->gameObject().SetActive(false);
    }
}

TEST_F(ArenaPropsTest, ACrateKnockedTwiceGoesUpInSmokeTwoSecondsAfterTheFirstKnock) {
    BoxProxy* box = Crate();
    // A kinematic body ignores impulses, so the knock starts the countdown without sending the
    // crate away.
    box->rb->SetKinematic(true);  // stays in view for the count
    Frames(1);
    engine::GameObject* striker = Striker("Player_1", "CanBeGrabbed");
    float first = engine::Time::time();
    box->OnCollisionEnter(Touch(striker));
    RunUntil(first + 1.0f);
    box->OnCollisionEnter(Touch(striker));
    // The margin of 0.05 s is three frames on either side of the deadline, more than RunUntil can
    // overshoot.
    RunUntil(first + BoxProxy::SMOKE_DELAY - 0.05f);
    EXPECT_TRUE(box->gameObject().activeSelf());
    EXPECT_EQ(Smokes(), 0);
    RunUntil(first + BoxProxy::SMOKE_DELAY + 0.05f);
    EXPECT_FALSE(box->gameObject().activeSelf());
    EXPECT_EQ(Smokes(), 1);
    // The second knock came at 1 s, so a countdown of its own would end at about 3 s. Waiting
    // until 3.5 s would show a second puff of smoke.
    RunUntil(first + 3.5f);  // the second countdown died with the hidden crate
    EXPECT_EQ(Smokes(), 1);
}

TEST_F(ArenaPropsTest, TheShippedCrateIsKnockedByAFightersPartAndOnlyByIt) {
    engine::GameObject* floor = scene().CreateObject("Floor");
    floor->SetLayer(engine::Layers::NameToLayer("Ground"));
    floor->transform().SetPosition({0, -0.5f, 0});
    // One unit thick and centred at y = -0.5, so the floor's top lies at y = 0.
    floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
    auto tpl = engine::Assets::Load<engine::Template>("Prefab/Env/Crate");
    ASSERT_TRUE(tpl);
    struct Case {
        const char* layer;
        bool knocked;
    };
    // The enemy's fist goes first, because its case must leave no smoke behind: the count of 1 in
    // the second case covers the whole scene.
    for (Case c : {Case{"Enemy", false}, Case{"Player_1", true}}) {
        SCOPED_TRACE(c.layer);
        engine::GameObject* crate = engine::Instantiate(*tpl);
        crate->transform().SetPosition({0, 0.5f, 0});
        engine::GameObject* fist = scene().CreateObject("Fist");
        fist->SetLayer(engine::Layers::NameToLayer(c.layer));
        fist->SetTag("CanBeGrabbed");
        fist->transform().SetPosition({-1.5f, 0.5f, 0});
        auto* body = fist->AddComponent<engine::Rigidbody>();
        body->SetMass(0.35f);
        body->SetUseGravity(false);
        fist->AddComponent<engine::SphereCollider>()->SetRadius(0.22f);
        Frames(2);
        body->SetVelocity({8, 0, 0});
        // Time is taken at launch, not at contact. The fist needs at most 1.5 / 8, about 0.19 s,
        // to arrive, so with a countdown of two seconds the crate is gone by about 2.2 s, inside
        // the 2.6 s waited below.
        float hit = engine::Time::time();
        Frames(30);
        float moved = crate->transform().position().x;
        if (c.knocked) {
            EXPECT_GT(moved, 2.0f);  // sent off, far more than the fist alone could push it
            RunUntil(hit + 2.6f);
            EXPECT_FALSE(crate->activeSelf());
            EXPECT_EQ(Smokes(), 1);
        } else {
            // The enemy's fist is still a solid body and may shove the crate a little, so the
            // limit allows for a push but not for a knock.
            EXPECT_LT(moved, 0.6f);
            RunUntil(hit + 2.6f);
            EXPECT_TRUE(crate->activeSelf());
        }
        // Both go at once, so the next case starts with the place empty.
        scene().DestroyImmediate(fist);
        scene().DestroyImmediate(crate);
    }
}

TEST_F(ArenaPropsTest, ACrateHidesItselfAtMinusOne) {
    struct Case {
        float height;
        bool hidden;
    };
    // The limit itself counts as fallen: -1.0 hides the crate and -0.99 does not.
    for (Case c : {Case{-0.99f, false}, Case{-1.0f, true}, Case{-3.0f, true}}) {
        SCOPED_TRACE(c.height);
        BoxProxy* box = Crate({0, c.height, 0});
        // The crate at -0.99 stays active and can overlap the next one at -1.0. Kinematic bodies
        // are not pushed apart, so each keeps the exact height under test.
        box->rb->SetKinematic(true);
        Frames(2);
        EXPECT_EQ(!box->gameObject().activeSelf(), c.hidden);
    }
}

TEST_F(ArenaPropsTest, ThePickUpSensorReportsOnlyLooseWeapons) {
    engine::GameObject* sensor = scene().CreateObject("WeaponPick");
    auto* trigger = sensor->AddComponent<TriggerWeapon>();
    std::vector<engine::GameObject*> seen;
    trigger->TriggerEnter.Add(this, [&](engine::GameObject* go) { seen.push_back(go); });
    engine::GameObject* loose = scene().CreateObject("Bat");
    loose->SetLayer(engine::Layers::NameToLayer("DropWeapon"));
    engine::GameObject* part = scene().CreateObject("Arm");
    part->SetLayer(engine::Layers::NameToLayer("Enemy"));
    // The handler is called directly, so the sensor's own check of the layer decides, not the
    // physics layer settings. The arm comes first and must leave no entry.
    trigger->OnTriggerEnter(*part->AddComponent<engine::BoxCollider>());
    trigger->OnTriggerEnter(*loose->AddComponent<engine::BoxCollider>());
    EXPECT_EQ(seen, (std::vector<engine::GameObject*>{loose}));
}

TEST_F(ArenaPropsTest, ALooseWeaponFallingIntoTheSensorIsReportedOnce) {
    engine::GameObject* sensor = scene().CreateObject("WeaponPick");
    sensor->SetLayer(engine::Layers::NameToLayer("Player_1"));
    sensor->transform().SetPosition({0, 1, 0});
    auto* volume = sensor->AddComponent<engine::SphereCollider>();
    volume->SetIsTrigger(true);
    auto* trigger = sensor->AddComponent<TriggerWeapon>();
    int seen = 0;
    trigger->TriggerEnter.Add(this, [&](engine::GameObject*) { ++seen; });
    // The weapon starts two units above the sensor's centre and no floor stops it. At a gravity of
    // 9.81 it drops about 4.9 units in the 60 frames, so it passes right through, and the one
    // report must come from entering.
    engine::GameObject* loose = scene().CreateObject("Bat");
    loose->SetLayer(engine::Layers::NameToLayer("DropWeapon"));
    loose->transform().SetPosition({0, 3, 0});
    loose->AddComponent<engine::Rigidbody>();
    loose->AddComponent<engine::BoxCollider>()->SetSize({0.2f, 0.2f, 0.8f});
    Frames(60);
    EXPECT_EQ(seen, 1);
}

TEST_F(ArenaPropsTest, TheContactRelayReportsCollisionsAsTheyBegin) {
    engine::GameObject* floor = scene().CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    engine::GameObject* bullet = scene().CreateObject("Bullet");
    bullet->transform().SetPosition({0, 1, 0});
    bullet->AddComponent<engine::Rigidbody>();
    bullet->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
    auto* check = bullet->AddComponent<ColliderCheck>();
    std::vector<std::string> touched;
    check->colliderEvent.Add(this, [&](const engine::Collision& c) { touched.push_back(c.gameObject->name()); });
    // At a gravity of 9.81 the fall takes less than half of these 1.5 s. In the rest the ball lies
    // on the floor, where a relay that also reported lasting contacts would add more entries.
    Frames(90);  // it lands and rests: one begin
    EXPECT_EQ(touched, (std::vector<std::string>{"Floor"}));
}

TEST_F(ArenaPropsTest, ADecorationSpinsAboutItsOwnZAxis) {
    engine::GameObject* fan = scene().CreateObject("Fan");
    fan->transform().SetLocalEulerAngles({90, 0, 0});  // its z axis points down
    // The speed is in degrees a second: 90 over the 60 frames below makes the quarter turn.
    fan->AddComponent<RotateProxy>()->speed = 90;
    engine::Vec3 axis = fan->transform().forward();
    Frames(60);
    EXPECT_NEAR(engine::math::Magnitude(fan->transform().forward() - axis), 0.0f, 1e-3f);
    // A quarter turn in a second: local x went to local y.
    Vec3 right = fan->transform().right();
    // The starting rotation applied to local y gives the direction in which the fan's y axis first
    // pointed, and a quarter turn about z brings x there.
    Vec3 expected = engine::math::Euler(90, 0, 0) * Vec3(0, 1, 0);
    // One frame turns the fan by 1.5 degrees, which moves the tip of a unit vector by about 0.026,
    // so the tolerance allows for one frame more or less.
    EXPECT_NEAR(engine::math::Magnitude(right - expected), 0.0f, 0.03f);
}

TEST_F(ArenaPropsTest, ATrailTakenAgainStartsWithoutItsOldPoints) {
    engine::GameObject* go = scene().CreateObject("Bullet");
    auto* trail = go->AddComponent<engine::TrailRenderer>();
    trail->minVertexDistance = 0.01f;
    go->AddComponent<ClearTrail>();
    for (int i = 0; i < 10; ++i) {
        // Each move of 0.2 is far above the minimum vertex distance of 0.01, so the trail gathers
        // points to be cleared.
        go->transform().Translate({0.2f, 0, 0});
        Frames(1);
    }
    ASSERT_GT(trail->positionCount(), 2);
    // Switching off, moving and switching on again is how a reused object comes back. Old points
    // would draw a streak from the first place to x = 50.
    go->SetActive(false);
    go->transform().SetPosition({50, 0, 0});
    go->SetActive(true);
    // No frame has run since the object came back, so the points must already be gone when
    // SetActive returns.
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(ArenaPropsTest, TheWallToolSwitchesActiveMeshesAndGivesEveryMeshAKinematicBody) {
    engine::GameObject* walls = scene().CreateObject("Walls");
    auto* tool = walls->AddComponent<WallColliderTool>();
    engine::GameObject* shown = scene().CreateObject("North", &walls->transform());
    engine::GameObject* stored = scene().CreateObject("Spare", &walls->transform());
    engine::GameObject* bare = scene().CreateObject("Marker", &walls->transform());
    auto* shownMesh = shown->AddComponent<engine::MeshRenderer>();
    auto* storedMesh = stored->AddComponent<engine::MeshRenderer>();
    stored->SetActive(false);
    tool->Hide();
    EXPECT_FALSE(shownMesh->enabled());
    EXPECT_TRUE(storedMesh->enabled());  // inactive: not touched
    tool->Show();
    EXPECT_TRUE(shownMesh->enabled());
    // Unlike Hide and Show, this also reaches inactive children: the stored wall gets a body as
    // well. The marker has no mesh and gets none.
    tool->AddRB();
    for (engine::GameObject* go : {shown, stored}) {
        auto* body = go->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr) << go->name();
        EXPECT_TRUE(body->isKinematic());
    }
    EXPECT_EQ(bare->GetComponent<engine::Rigidbody>(), nullptr);
}

}  // namespace
}  // namespace game
