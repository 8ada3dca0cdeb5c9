// Floor buttons and the traps they fire, on the shipped arenas' trap pieces: which parts hold a
// button, what each trap does on a press, and what a trap's hit does to an enemy. Physics at
// 0.02 s; positions and impulses with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/layers.h"
#include "game/enemy/enemy_world.h"
#include "game/data/bullet_type.h"
#include "game/projectile/trap.h"

namespace game {
namespace {

using engine::Vec3;
using enemy_test::EnemyWorld;
using player_test::MessageCounter;

// A trap that only counts what its button asks of it.
class CountingTrap : public ITrap {
public:
    void TrapStart() override { ++starts; }
    void TrapEnd() override { ++ends; }
    // Counters and not flags, so a repeated start while the button is held shows up as 2.
    int starts = 0;
    int ends = 0;
};

// Exercises traps at two depths. Some tests call the button's trigger callbacks or TrapStart
// directly and count what follows; others put a fighter or an enemy on a piece of a shipped arena
// and let physics produce the contact. Hits are observed as PlayerTrapATK messages and as the
// change in a ragdoll's momentum.
class TrapTest : public EnemyWorld {
protected:
    // A part of the given layer with a collider, as the button's trigger reports it.
    engine::Collider& Part(const std::string& name, const char* layer = "Player_1") {
        engine::GameObject* go = scene().CreateObject(name);
        go->SetLayer(engine::Layers::NameToLayer(layer));
        // High above the pieces at the origin, so the part meets no button by itself and only the
        // test's own calls report it.
        go->transform().SetPosition({0, 20, 0});
        return *go->AddComponent<engine::BoxCollider>();
    }

    // The trap group Trap_<index> of the shipped arena, on its own at the origin.
    engine::GameObject* TrapGroup(int level, int index = 1) {
        auto tpl = engine::Assets::Load<engine::Template>("Prefab/Level/Level_" + std::to_string(level));
        // Expectations do not stop a function, and the asserting form cannot be used in one that
        // returns a value, hence the explicit null return; callers must check the result before
        // using it.
        EXPECT_TRUE(tpl);
        if (!tpl) return nullptr;
        engine::GameObject* arena = engine::Instantiate(*tpl);
        engine::Transform* group = arena->transform().Find("Traps/Trap_" + std::to_string(index));
        EXPECT_TRUE(group) << "arena " << level << " has no Trap_" << index;
        // only the trap group stays: the arena's own enemies and fighter spawn are not wanted
        for (engine::Transform* child : arena->transform().children()) {
            if (child->gameObject().name() != "Traps" && child->gameObject().name() != "Ground") {
                child->gameObject().SetActive(false);
            }
        }
        return group ? &group->gameObject() : nullptr;
    }

    // Accepts a null group and returns null for a missing node or component, so one assertion on
    // the result covers each of these failures.
    static TrapButton* ButtonOf(engine::GameObject* group) {
        engine::Transform* b = group ? group->transform().Find("Button") : nullptr;
        return b ? b->gameObject().GetComponent<TrapButton>() : nullptr;
    }

    // The centre of the trap's zone as its "Reach" node gives it.
    static Vec3 ReachOf(engine::GameObject* group) { return group->transform().Find("Reach")->position(); }

    // The enemies fight (a waiting enemy beaten to zero only goes limp); the fighter stands far
    // off and has not drawn yet, so they stay where they are.
    void Fighting() {
        // Added once per test: a test that loops over several cases calls this each time but keeps
        // the same fighter.
        if (!fighter_) fighter_ = &AddTargetedFighter({0, 0, -15}, false);
        Send::SendMsg(SendType::CreatePlayerComplete);
        Run(0.5f);
    }
    PlayerItemView* fighter_ = nullptr;

    // The whole ragdoll's momentum: joints are inner forces, so a blow shows in it undiluted.
    static Vec3 Momentum(const PlayerItemView& v) {
        // Sums mass times velocity over the parts. Empty slots and parts without a rigid body add
        // nothing.
        Vec3 p(0);
        for (const auto& part : v.controller->Parts()) {
            if (!part) continue;
            if (auto* rb = part->GetComponent<engine::Rigidbody>()) p += rb->velocity() * rb->mass();
        }
        return p;
    }
};

TEST_F(TrapTest, AButtonIsHeldFromTheFirstPartOfTheFighterOnItUntilTheLastHasLeft) {
    enum Op { Enter, Exit };
    struct Step {
        Op op;
        int part;  // 0, 1: the fighter's feet; 2: an enemy's foot; 3: a part never seen entering
        // The expected values hold after the step, and the counts run on from the start of the
        // case, since every case gets a new trap and button.
        bool held;
        int starts, ends;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The button tracks parts, not contacts. In the first case the first foot starts the trap, the
    // second changes nothing, and only the exit that leaves nobody inside ends it. In the last
    // case nothing was recorded, so an exit finds the button empty and still ends the trap, giving
    // 0 starts and 1 end.
    const std::vector<Case> cases = {
        {"both feet on, one lifted, then the other",
         {{Enter, 0, true, 1, 0}, {Enter, 1, true, 1, 0}, {Exit, 0, true, 1, 0}, {Exit, 1, false, 1, 1}}},
        {"a foot reported twice counts once",
         {{Enter, 0, true, 1, 0}, {Enter, 0, true, 1, 0}, {Exit, 0, false, 1, 1}}},
        {"an enemy neither presses nor releases",
         {{Enter, 2, false, 0, 0}, {Enter, 0, true, 1, 0}, {Exit, 2, true, 1, 0}, {Exit, 0, false, 1, 1}}},
        {"pressed again after a release starts again",
         {{Enter, 0, true, 1, 0}, {Exit, 0, false, 1, 1}, {Enter, 1, true, 2, 1}}},
        {"a part leaving unrecorded while nothing is inside still releases",
         {{Exit, 3, false, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* go = scene().CreateObject("Button");
        auto* trap = go->AddComponent<CountingTrap>();
        auto* button = go->AddComponent<TrapButton>();
        // Linked by hand because this button is built from bare components and not from an arena
        // piece.
        button->trapProxy = trap;
        // The order matches the index in Step::part: two feet, the enemy's foot, and the part that
        // is never reported as entering.
        engine::Collider* parts[] = {&Part("LeftFoot"), &Part("RightFoot"), &Part("EnemyFoot", "Enemy"), &Part("Hand")};
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (s.op == Enter) {
                button->OnTriggerEnter(*parts[s.part]);
            } else {
                button->OnTriggerExit(*parts[s.part]);
            }
            EXPECT_EQ(button->Stay, s.held);
            EXPECT_EQ(trap->starts, s.starts);
            EXPECT_EQ(trap->ends, s.ends);
        }
        scene().DestroyImmediate(go);
    }
    // A linked trap means no null-proxy message was logged in any case.
    EXPECT_TRUE(errors.empty());
}

TEST_F(TrapTest, AnUnlinkedButtonLogsOnEveryPressAndReleaseAndStillAnimates) {
    engine::GameObject* group = TrapGroup(13);
    TrapButton* button = ButtonOf(group);
    ASSERT_TRUE(button);
    // Cuts the link the arena piece came with, leaving its animator in place, so the missing trap
    // is the only difference.
    button->trapProxy = nullptr;
    engine::Collider& foot = Part("Foot");
    button->OnTriggerEnter(foot);
    Run(0.2f);
    EXPECT_TRUE(button->animator->IsInState("Down"));
    button->OnTriggerExit(foot);
    Run(0.2f);
    EXPECT_TRUE(button->animator->IsInState("Up"));
    // Exactly two entries, one from the press and one from the release.
    EXPECT_EQ(errors, (std::vector<std::string>{"trapProxy is null!", "trapProxy is null!"}));
}

TEST_F(TrapTest, TheFighterStandingOnAShippedButtonStartsItsTrap) {
    engine::GameObject* group = TrapGroup(13);
    TrapButton* button = ButtonOf(group);
    ASSERT_TRUE(button);
    auto* spikes = group->GetComponentInChildren<StabTrap>();
    ASSERT_TRUE(spikes);
    // The link stored in the arena piece must lead to the trap of this very group.
    EXPECT_EQ(button->trapProxy.get(), spikes);
    // No callback is called here: the fighter's body is placed on the button, and physics has to
    // report the parts.
    AddFighter(button->transform().position());
    Run(0.5f);
    EXPECT_TRUE(button->Stay);
    EXPECT_TRUE(spikes->isStart);
    EXPECT_TRUE(spikes->animator->IsInState("Start"));
}

TEST_F(TrapTest, AHammerSwingsOnceAndASecondPressDoesNotSwingItAgain) {
    engine::GameObject* group = TrapGroup(9);
    auto* hammer = group->GetComponentInChildren<HammerTrap>();
    ASSERT_TRUE(hammer);
    ASSERT_TRUE(hammer->trapColliderProxy);
    hammer->TrapStart();
    Run(0.4f);
    ASSERT_TRUE(hammer->animator->IsInState("Start"));
    // Remembered so the later reading can tell a swing that went on from one that began again;
    // after 0.4 s it must already be past 0.3.
    double swung = hammer->animator->stateTime();
    EXPECT_GT(swung, 0.3);
    hammer->TrapStart();
    // A trigger left set would be used up later and start another swing once the animator could
    // take it.
    EXPECT_FALSE(hammer->animator->IsTriggerSet("Start")) << "a second swing is queued";
    Run(0.1f);
    EXPECT_TRUE(hammer->animator->IsInState("Start"));
    // A swing restarted by the second press would read about 0.1 s here, below the 0.3 s already
    // reached.
    EXPECT_GT(hammer->animator->stateTime(), swung) << "the swing started over";
}

TEST_F(TrapTest, ACannonBatteryFiresOneVolleyFromEveryMuzzleOnEachPress) {
    engine::GameObject* group = TrapGroup(15);
    auto* battery = group->GetComponentInChildren<CannonTrap>();
    ASSERT_TRUE(battery);
    ASSERT_EQ(battery->trapList.size(), 3u);
    struct Shot {
        BulletType type;
        engine::Transform* muzzle;
        int damage;
    };
    std::vector<Shot> shots;
    struct Listener {
        std::vector<Shot>* out;
        void On(const Args& a) {
            out->push_back({std::any_cast<BulletType>(a[0]), std::any_cast<engine::Transform*>(a[1]), std::any_cast<int>(a[2])});
        }
    } listener{&shots};
    Send::RegisterMsg(SendType::CreateTrapCannonBullet, Listen(&listener, &Listener::On));
    // Pressed and released three times, so 3 muzzles * 3 presses = 9 shots; a release that fired
    // as well would raise the total.
    for (int press = 0; press < 3; ++press) {
        battery->TrapStart();
        battery->TrapEnd();
    }
    // Must come before the assertion below, which leaves the test on failure: the listener and the
    // shot list are locals and would otherwise stay registered after they are gone.
    Send::UnregisterMsg(SendType::CreateTrapCannonBullet, Listen(&listener, &Listener::On));
    ASSERT_EQ(shots.size(), 9u);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].type, BulletType::Cannon);
        // Each press goes through the muzzles in the same order, so shot 4 is the second press at
        // muzzle 4 % 3 = 1.
        EXPECT_EQ(shots[i].muzzle, &battery->trapList[i % 3]->transform()) << "muzzles fire in scene order";
        EXPECT_EQ(shots[i].damage, 2000);
    }
}

TEST_F(TrapTest, EachSwingingOrRisingTrapKillsAnEnemyInItsZoneAtOnceTheToughestIncluded) {
    struct Case {
        int level;
        float force;
        int blood;
    };
    // The trap's damage is 2000, so 50 and 400 hit points must both fall to one hit. The force
    // belongs to the arena's trap and is the same for both amounts.
    for (Case c : {Case{13, 3.5f, 50}, Case{9, 6.5f, 50}, Case{11, 10, 50}, Case{13, 3.5f, 400}, Case{11, 10, 400}}) {
        SCOPED_TRACE("arena " + std::to_string(c.level) + ", " + std::to_string(c.blood) + " hit points");
        engine::GameObject* group = TrapGroup(c.level);
        Vec3 zone = ReachOf(group);
        // Only the zone's x and z are used; the enemy stands on the floor whatever the height of
        // the zone's centre.
        EnemyItemView& enemy = AddEnemy({zone.x, 0, zone.z});
        enemy.SetBlood(c.blood);
        Fighting();
        // Half a second has passed beside the idle trap, so full hit points show that the later
        // death comes from the start and not from merely standing there.
        ASSERT_EQ(enemy.Blood(), c.blood) << "struck before the trap started";
        MessageCounter hits(SendType::PlayerTrapATK);
        group->GetComponentInChildren<ITrap>()->TrapStart();
        // Stops at the frame of death and gives up after 150 frames.
        for (int i = 0; i < 150 && enemy.State != RoleState::Die; ++i) Frames(1);
        EXPECT_EQ(enemy.State, RoleState::Die);
        ASSERT_GE(hits.count, 1);
        EXPECT_EQ(std::any_cast<int>(hits.last[2]), 2000);
        EXPECT_FLOAT_EQ(std::any_cast<float>(hits.last[3]), c.force);
        // the next case builds its own arena piece
        group->transform().parent()->parent()->gameObject().SetActive(false);
        enemies().OnRestartGame({});
        Frames(1);
    }
}

TEST_F(TrapTest, ATrapThrowsTheWholeEnemyWithEightyTimesItsForceFactor) {
    struct Case {
        const char* name;
        // A zero vector is a marker and not a position; any other value is turned into a world
        // point below by adding the body's position.
        Vec3 point;  // relative to the enemy's body; zero: along its up axis
        float force;
        Vec3 dir;
    };
    // The bob's direction is its offset normalized: (4, 3, 0) has length 5, which gives (0.8, 0.6,
    // 0).
    for (Case c : {Case{"spikes: up its body", Vec3(0), 3.5f, {0, 1, 0}},
                   Case{"bob: toward its point", {4, 3, 0}, 10, {0.8f, 0.6f, 0}}}) {
        SCOPED_TRACE(c.name);
        EnemyItemView& enemy = AddEnemy({0, 0, 0});
        Fighting();
        Vec3 body = BodyOf(enemy);
        Vec3 point = c.point == Vec3(0) ? Vec3(0) : body + c.point;
        // Taken just before the blow, so motion the ragdoll already had is subtracted and only the
        // gain is judged.
        Vec3 before = Momentum(enemy);
        Send::SendMsg(SendType::PlayerTrapATK, {enemy.controller->Parts()[3].get(), point, 2000, c.force});
        // A single frame, so gravity and floor contacts have little time to alter the momentum the
        // blow gave.
        Frames(1);
        Vec3 gained = Momentum(enemy) - before;
        // Gives 80 * 3.5 = 280 for the spikes and 80 * 10 = 800 for the bob, each accepted within
        // a tenth.
        float expected = 80 * c.force;
        EXPECT_NEAR(engine::math::Magnitude(gained), expected, 0.1f * expected);
        EXPECT_LT(engine::math::Angle(gained, c.dir), 18.0f);
        EXPECT_EQ(enemy.State, RoleState::Die);
        enemies().OnRestartGame({});
        Frames(1);
    }
}

}  // namespace
}  // namespace game
