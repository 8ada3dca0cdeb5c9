/*
 * Drives the Animator through its public calls and checks three results: the state it is in, the
 * transforms it writes and the events it sends. The fixture builds a small object tree with an
 * event recorder beside the animator; a test loads a controller from JSON text, sets triggers or
 * calls Play, then advances time with Tick. Two derived fixtures replace parts of that path: one
 * lets the frame loop advance the time, the other loads controllers and clips from files in a
 * temporary content root. Step sizes are mostly binary fractions such as 0.25, so that sums land
 * exactly on event times.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "anim_test_support.h"
#include "engine/anim/anim_library.h"
#include "engine/anim/animation_events.h"
#include "engine/anim/animator.h"
#include "engine/anim/animators.h"
#include "engine/app/frame_loop.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using anim_test::LogCapture;

// Records the texts of the events that reach it; can be told to act from inside an event.
struct EventLog : Component {
    FF_COMPONENT(EventLog)
public:
    void OnAnim(const std::string& text) {
        // Recorded before act runs, so the event that triggers the action is itself in the list
        // even when the action destroys this object.
        calls.push_back(text);
        // act has to be set before an event with the text of action can arrive, since calling an
        // empty std::function throws.
        if (text == action) act();
    }
    std::vector<std::string> calls;
    std::string action;
    std::function<void()> act;
};

// A second class registering the same name: both hear the event.
struct OtherLog : Component {
    void OnAnim(const std::string& text) { calls.push_back(text); }
    std::vector<std::string> calls;
};

// Throws on b only, an event in the middle of the test clips, so there are events on both sides of
// the failure to look at.
struct Thrower : Component {
    void OnAnim(const std::string& text) {
        if (text == "b") throw std::runtime_error("boom");
    }
};

// Joins without a separator, which keeps expected strings short: calls a, b, c read as "abc".
std::string Joined(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& x : v) s += x;
    return s;
}

// Googletest builds a new fixture object for each test, so scene, animator and captured log start
// fresh every time.
class AnimatorTest : public testing::Test {
protected:
    // The tree is char with child Arm with child Hand. Curve paths in the controllers, such as
    // "Arm/Hand", start below the animator's object, and a curve without a path moves that object
    // itself.
    void SetUp() override {
        AnimationEvents::Register<EventLog>("OnAnim", &EventLog::OnAnim);
        AnimationEvents::Register<OtherLog>("OnAnim", &OtherLog::OnAnim);
        AnimationEvents::Register<Thrower>("OnAnim", &Thrower::OnAnim);
        root = scene.CreateObject("char");
        arm = scene.CreateObject("Arm", &root->transform());
        hand = scene.CreateObject("Hand", &arm->transform());
        // The recorder has to sit on the same object as the animator, because events are not sent
        // to children.
        events = root->AddComponent<EventLog>();
        animator = root->AddComponent<Animator>();
    }

    // A failed ASSERT here returns from this helper only and the test body goes on; the captured
    // log is printed to show why the text was refused.
    void Use(const char* controllerJson) {
        auto c = LoadControllerFromText(controllerJson, "Anim/Test.json");
        ASSERT_TRUE(c) << log.All();
        animator->SetController(c);
    }

    void Ticks(const std::vector<float>& steps) {
        for (float dt : steps) animator->Tick(dt);
    }

    // Declared before scene, so it is built first and destroyed last and also catches what the
    // scene logs while it is torn down.
    LogCapture log;
    Scene scene;
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    GameObject* hand = nullptr;
    EventLog* events = nullptr;
    Animator* animator = nullptr;
};

// Events a@0, b@0.25, c@0.5, d@1 (the end) in a 1 s clip; Idle is the default state.
constexpr const char* kEventsOnce = R"({"defaultState": "Idle", "states": [
    {"name": "Idle"},
    {"name": "Play", "clip": {"length": 1, "events": [
        {"time": 0.5, "method": "OnAnim", "text": "c"}, {"time": 0, "method": "OnAnim", "text": "a"},
        {"time": 1, "method": "OnAnim", "text": "d"}, {"time": 0.25, "method": "OnAnim", "text": "b"}]}}]})";
// Has no defaultState; its only state starts by itself, so tests that use it need no Play call.
// Event d at 1 shares its moment with a of the next cycle.
constexpr const char* kEventsLoop = R"({"states": [
    {"name": "Play", "clip": {"length": 1, "loop": true, "events": [
        {"time": 0, "method": "OnAnim", "text": "a"}, {"time": 0.25, "method": "OnAnim", "text": "b"},
        {"time": 0.5, "method": "OnAnim", "text": "c"}, {"time": 1, "method": "OnAnim", "text": "d"}]}}]})";

// One playback run: the steps are passed to Tick in order, and want is the joined text of all the
// events they should produce. The text in what becomes part of the test's name.
struct StepCase {
    const char* what;
    bool loop;
    std::vector<float> steps;
    const char* want;
};

class EventStepTest : public AnimatorTest, public testing::WithParamInterface<StepCase> {};

// The same events are expected however the time is cut into steps, so the cases differ in step
// size and in whether steps land on events. The clip that does not loop is started with Play
// because its controller begins in Idle.
TEST_P(EventStepTest, EachEventFiresOnceEachTimePlaybackPassesIt) {
    const StepCase& c = GetParam();
    Use(c.loop ? kEventsLoop : kEventsOnce);
    if (!c.loop) animator->Play("Play");
    Ticks(c.steps);
    EXPECT_EQ(Joined(events->calls), c.want);
}

// In the loop cases the end event waits for the next step. Eight steps of 0.25 reach 2.0 exactly,
// so the second d has not fired and the result is "abcdabc". Without a loop, reaching 1.0 ends the
// clip and d fires in that step. The last case runs to 10.125: ten full cycles, then the a at
// 10.0, which makes 41 letters.
INSTANTIATE_TEST_SUITE_P(
    Steps, EventStepTest,
    testing::Values(
        StepCase{"quarter steps", false, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, "abcd"},
        StepCase{"one big step", false, {2.0f}, "abcd"},
        StepCase{"tiny steps", false, std::vector<float>(40, 0.0625f), "abcd"},
        StepCase{"uneven steps landing on events", false, {0.25f, 0.5f, 0.125f, 0.125f, 3.0f}, "abcd"},
        StepCase{"zero steps", false, {0.0f, 0.0f}, ""},
        StepCase{"loop in quarter steps", true, std::vector<float>(8, 0.25f), "abcdabc"},
        StepCase{"three loops in one step", true, {3.0f}, "abcdabcdabc"},
        StepCase{"loops in odd steps", true, std::vector<float>(8, 0.375f), "abcdabcdabc"},
        StepCase{"steps ending on the loop point", true, {1.0f, 1.0f}, "abcdabc"},
        StepCase{"huge step after small", true, {0.125f, 10.0f}, "abcdabcdabcdabcdabcdabcdabcdabcdabcdabcda"}),
    [](const testing::TestParamInfo<StepCase>& info) {
        std::string name = info.param.what;
        // Googletest accepts only letters, digits and underscores in these names, so "one big
        // step" becomes "one_big_step". The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// The step to 0.3 passes a at 0 and b at 0.25. Both component types on the root hear them, while
// the recorder on Arm, a child, stays empty.
TEST_F(AnimatorTest, EventsReachEveryRegisteredComponentOnTheObjectOnly) {
    auto* other = root->AddComponent<OtherLog>();
    auto* onChild = arm->AddComponent<EventLog>();
    Use(kEventsLoop);
    animator->Tick(0.3f);
    EXPECT_EQ(Joined(events->calls), "ab");
    EXPECT_EQ(Joined(other->calls), "ab");
    EXPECT_TRUE(onChild->calls.empty()) << "events call the animator's own object";
}

TEST_F(AnimatorTest, UnknownMethodWarnsOncePerClipAndPlaybackGoesOn) {
    Use(R"({"states": [{"name": "A", "clip": {"length": 1, "loop": true, "events": [
        {"time": 0.1, "method": "NoSuchMethod", "text": "x"}, {"time": 0.2, "method": "OnAnim", "text": "y"}]}}]})");
    // The clip is 1 s long, so 12 steps of 0.25 pass both events three times. The known method is
    // called on each pass, but the missing one is logged only on the first.
    Ticks(std::vector<float>(12, 0.25f));  // three loops
    EXPECT_EQ(log.Count("NoSuchMethod"), 1) << log.All();
    EXPECT_EQ(Joined(events->calls), "yyy");
}

// The step to 0.75 covers a, b and c at once. The exception on b must not reach the caller of
// Tick, must not keep the recorder from getting b, and must not drop c.
TEST_F(AnimatorTest, ThrowingMethodIsLoggedAndTheOtherEventsStillFire) {
    root->AddComponent<Thrower>();
    Use(kEventsLoop);
    animator->Tick(0.75f);
    EXPECT_EQ(Joined(events->calls), "abc");
    EXPECT_EQ(log.Count("failed: boom"), 1) << log.All();
}

// Skill-like set-up: Idle loops, a trigger plays a one-shot clip that reports ATK and Complete.
constexpr const char* kSkills = R"({"defaultState": "Idle",
    "states": [
        {"name": "Idle", "clip": {"length": 1, "loop": true}},
        {"name": "Skill1", "clip": {"length": 1, "events": [
            {"time": 0.5, "method": "OnAnim", "text": "ATK"}, {"time": 1, "method": "OnAnim", "text": "Complete"}],
            "curves": [{"path": "Arm/Hand", "property": "position",
                        "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 4, 0]}]}]}},
        {"name": "Skill2", "clip": {"length": 0.5}}],
    "transitions": [{"from": "*", "to": "Skill1", "trigger": "Skill1"},
                    {"from": "*", "to": "Skill2", "trigger": "Skill2"}]})";

TEST_F(AnimatorTest, TriggerPlaysItsStateAndTheEndReturnsToTheDefault) {
    Use(kSkills);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    animator->Tick(0.25f);
    animator->SetTrigger("Skill1");
    EXPECT_TRUE(animator->IsTriggerSet("Skill1"));
    animator->Tick(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Skill1");
    EXPECT_FALSE(animator->IsTriggerSet("Skill1")) << "taking a transition consumes its trigger";
    // The trigger is taken before the step is played, so the whole 0.25 s counts in Skill1: a
    // quarter of the way from 0 to 4 is 1.
    EXPECT_NEAR(hand->transform().localPosition().y, 1.0f, 1e-5f);
    animator->Tick(0.5f);
    EXPECT_EQ(Joined(events->calls), "ATK");
    // Skill1 stood at 0.75, so this step reaches 1.125. It fires Complete at 1, writes the final
    // pose with y at 4, and hands the remaining 0.125 to Idle.
    animator->Tick(0.375f);  // 0.125 s past the end
    EXPECT_EQ(Joined(events->calls), "ATKComplete");
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_NEAR(animator->stateTime(), 0.125, 1e-6) << "the time past the end plays on in the default state";
    EXPECT_NEAR(hand->transform().localPosition().y, 4.0f, 1e-5f) << "the last pose stays when Idle animates nothing";
    animator->Tick(5.0f);
    EXPECT_EQ(Joined(events->calls), "ATKComplete");
}

// The first strike fires on the way to 0.75. Restarting at 0 and playing 0.25 puts y back at 1,
// and the last step passes 0.5 and the end once more, so ATK appears twice in all.
TEST_F(AnimatorTest, TriggerForTheStatePlayingRestartsItFromTheStart) {
    Use(kSkills);
    animator->SetTrigger("Skill1");
    animator->Tick(0.75f);
    EXPECT_EQ(Joined(events->calls), "ATK");
    animator->SetTrigger("Skill1");
    animator->Tick(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Skill1");
    EXPECT_NEAR(animator->stateTime(), 0.25, 1e-6);
    EXPECT_NEAR(hand->transform().localPosition().y, 1.0f, 1e-5f);
    animator->Tick(1.0f);
    EXPECT_EQ(Joined(events->calls), "ATKATKComplete") << "the restart strikes again and completes once";
}

// The triggers are set in the reverse of the transition order to show that the controller's list
// decides, not the order of the calls. Both are taken within one Tick, and Skill1 gets no playing
// time in between, so its events do not fire.
TEST_F(AnimatorTest, TriggersSetTogetherChainInTransitionOrder) {
    Use(kSkills);
    animator->SetTrigger("Skill2");
    animator->SetTrigger("Skill1");
    animator->Tick(0.25f);
    // Skill1's any-state transition is listed first, then Skill2 is taken from Skill1.
    EXPECT_EQ(animator->currentStateName(), "Skill2");
    EXPECT_TRUE(events->calls.empty());
}

constexpr const char* kSpikes = R"({"defaultState": "Down",
    "states": [
        {"name": "Down", "clip": {"length": 0.5, "curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 1, 0]}, {"time": 0.5, "value": [0, 0, 0]}]}]}},
        {"name": "Up", "hold": true, "clip": {"length": 0.5, "curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 1, 0]}]}]}},
        {"name": "Flash", "next": "Up", "clip": {"length": 0.25}}],
    "transitions": [{"from": "Down", "to": "Up", "trigger": "Start"},
                    {"from": "Up", "to": "Down", "trigger": "Idle"},
                    {"from": "Up", "to": "Flash", "trigger": "Flash"}]})";

// Up lasts 0.5 s, yet after 2 s it is still current with y at 1, because hold keeps a finished
// state instead of returning to the default.
TEST_F(AnimatorTest, HoldStaysOnTheLastFrameAndNextPicksTheFollowingState) {
    Use(kSpikes);
    animator->SetTrigger("Start");
    animator->Tick(2.0f);
    EXPECT_EQ(animator->currentStateName(), "Up");
    EXPECT_NEAR(root->transform().localPosition().y, 1.0f, 1e-5f);
    animator->SetTrigger("Flash");
    // Flash lasts 0.25 s, so a step of 0.375 runs past its end and the rest is played in Up.
    animator->Tick(0.375f);
    EXPECT_EQ(animator->currentStateName(), "Up") << "Flash ends into Up, not the default";
    animator->SetTrigger("Idle");
    // Down moves y from 1 to 0 over 0.5 s, so 0.25 s gives 0.5.
    animator->Tick(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Down");
    EXPECT_NEAR(root->transform().localPosition().y, 0.5f, 1e-5f);
}

// A trigger that no transition can use stays set and may fire much later. Here Start leads to Up,
// where the waiting Idle applies at once and leads back to Down within the same Tick. ResetTrigger
// is the way to drop such a trigger first.
TEST_F(AnimatorTest, TriggerWithoutTransitionWaitsUntilOneTakesItOrItIsReset) {
    Use(kSpikes);
    animator->SetTrigger("Idle");  // no transition from Down
    animator->Tick(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Down");
    EXPECT_TRUE(animator->IsTriggerSet("Idle"));
    animator->SetTrigger("Start");
    animator->Tick(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Down") << "Start, then the waiting Idle, took it straight back";

    animator->SetTrigger("Idle");
    animator->ResetTrigger("Idle");
    animator->SetTrigger("Start");
    animator->Tick(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Up");
}

// Jump is in none of the controller's transitions. Setting it twice gives a single warning, and
// playback stays in Down.
TEST_F(AnimatorTest, UnknownTriggerWarnsOnceAndChangesNothing) {
    Use(kSpikes);
    animator->SetTrigger("Jump");
    animator->SetTrigger("Jump");
    animator->Tick(0.1f);
    EXPECT_EQ(log.Count("no trigger \"Jump\""), 1) << log.All();
    EXPECT_EQ(animator->currentStateName(), "Down");
}

TEST_F(AnimatorTest, MissingNodeWarnsOnceAndTheOtherCurvesStillPlay) {
    Use(R"({"states": [{"name": "A", "clip": {"length": 1, "loop": true, "curves": [
        {"path": "Arm/Gone", "property": "scale", "keys": [{"time": 0, "value": [2, 2, 2]}]},
        {"path": "Arm", "property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}
        ]}}]})");
    animator->Tick(0.5f);
    // Starts the same state again, to show that a second run does not repeat the warning. It also
    // resets the time: the next 0.5 s gives 45 degrees, whereas playing on to 1.0 would wrap to 0
    // degrees.
    animator->Play("A");
    animator->Tick(0.5f);
    EXPECT_EQ(log.Count("no node \"Arm/Gone\" under \"char\""), 1) << log.All();
    EXPECT_NEAR(math::Angle(arm->transform().localRotation(), math::AngleAxis(45, math::kUp)), 0.0f, 0.1f);
}

// Skill2 is set but not yet taken when the object goes inactive, so there is a pending trigger to
// clear. The state name remains Skill1 while inactive; the change to Idle at time 0 happens on
// activation, before any Tick.
TEST_F(AnimatorTest, DisablingClearsTriggersAndEnablingStartsTheDefaultState) {
    Use(kSkills);
    animator->SetTrigger("Skill1");
    animator->Tick(0.25f);
    animator->SetTrigger("Skill2");
    root->SetActive(false);
    animator->Tick(0.25f);  // inactive: nothing moves
    EXPECT_EQ(animator->currentStateName(), "Skill1");
    root->SetActive(true);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    EXPECT_FALSE(animator->IsTriggerSet("Skill2"));
    EXPECT_DOUBLE_EQ(animator->stateTime(), 0);
}

// Each case runs in its own scene, since one of them destroys the object. The step of 0.75 covers
// both events, so a playback that went on after ATK would also record "late".
TEST_F(AnimatorTest, EventThatTakesTheAnimatorAwayStopsThePlaybackSafely) {
    // ATK deactivates, destroys or jumps; the later events of the tick must not fire on it.
    struct Case {
        const char* what;
        int kind;
    } cases[] = {{"deactivate", 0}, {"disable", 1}, {"destroy now", 2}, {"play another state", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        GameObject* go = s.CreateObject("model");
        GameObject* hand2 = s.CreateObject("Hand", &go->transform());
        auto* ev = go->AddComponent<EventLog>();
        auto* an = go->AddComponent<Animator>();
        an->SetController(LoadControllerFromText(R"({"states": [
            {"name": "Idle"},
            {"name": "Play", "clip": {"length": 1, "loop": true, "events": [
                {"time": 0.25, "method": "OnAnim", "text": "ATK"}, {"time": 0.5, "method": "OnAnim", "text": "late"}],
                "curves": [{"path": "Hand", "property": "position",
                            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 8]}]}]}}]})",
                                                 "Anim/T.json"));
        an->Play("Play");
        ev->action = "ATK";
        // The action runs inside Tick, while the animator is still working through the events of
        // the step. The locals are captured by reference, which holds because the Tick call is in
        // the same scope.
        ev->act = [&, kind = c.kind] {
            if (kind == 0) go->SetActive(false);
            if (kind == 1) an->SetEnabled(false);
            if (kind == 2) s.DestroyImmediate(go);
            if (kind == 3) an->Play("Idle");
        };
        // Hand is a child of the model and goes with it in the destroy case, so the reference
        // tells whether its transform may still be read.
        Ref<GameObject> handRef(hand2);
        an->Tick(0.75f);
        EXPECT_EQ(Joined(ev->calls), "ATK");
        if (handRef) {
            // A pose written at 0.75 would put z at 6, so 0 shows that the pose was skipped, not
            // just that it was small.
            EXPECT_EQ(hand2->transform().localPosition().z, 0.0f) << "no pose written after";
        }
        // Comes after the checks because ev is still read there, although its object has already
        // been destroyed in one of the cases.
        s.FlushDestroyed();
    }
}

// At speed 2 a step of 0.25 advances the state by 0.5, exactly onto ATK, which waits as the open
// end of the range. The next 0.01 becomes 0.02 and passes it. A negative speed is stored as 0, so
// a full second leaves the time at 0.52.
TEST_F(AnimatorTest, SpeedScalesPlaybackAndNegativeSpeedPauses) {
    Use(kSkills);
    animator->SetSpeed(2);
    animator->Play("Skill1");
    animator->Tick(0.25f);
    EXPECT_NEAR(animator->stateTime(), 0.5, 1e-6);
    EXPECT_TRUE(events->calls.empty()) << "an event at the step's very end waits for the next";
    animator->Tick(0.01f);
    EXPECT_EQ(Joined(events->calls), "ATK");
    animator->SetSpeed(-1);
    EXPECT_EQ(animator->speed(), 0);
    animator->Tick(1.0f);
    EXPECT_NEAR(animator->stateTime(), 0.52, 1e-6);
}

// Plays in the frame loop: LateUpdate by scaled game time, or the fixed step with animatePhysics.
class AnimatorLoopTest : public AnimatorTest {
protected:
    // y rises from 0 to 10 over 10 s, so its value equals the seconds played and can be compared
    // with times directly. The length keeps the tests away from the clip's end.
    void UseRise() {
        Use(R"({"states": [{"name": "Rise", "clip": {"length": 10, "curves": [{"property": "position",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 10, "value": [0, 10, 0]}]}]}}]})");
    }
};

// Four frames of 0.1 s at half speed make 0.2 s of game time, and y follows. With a scale of 0 a
// further frame adds nothing.
TEST_F(AnimatorLoopTest, LateUpdatePlaysInScaledGameTime) {
    UseRise();
    FrameLoop loop(scene, {});
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 4; ++i) loop.RunFrame(0.1f);
    EXPECT_NEAR(animator->stateTime(), 0.2, 1e-5);
    EXPECT_NEAR(root->transform().localPosition().y, 0.2f, 1e-5f);
    Time::SetTimeScale(0);
    loop.RunFrame(0.1f);
    EXPECT_NEAR(animator->stateTime(), 0.2, 1e-5);
}

TEST_F(AnimatorLoopTest, AnimatePhysicsMovesTransformsBeforeEachPhysicsStep) {
    UseRise();
    animator->SetAnimatePhysics(true);
    std::vector<float> seenByPhysics;
    FrameHooks hooks;
    hooks.animateFixed = [] { Animators::TickFixed(); };
    // Notes the height at the moment physics would step, which shows whether the animation ran
    // before it or after.
    hooks.stepPhysics = [&] { seenByPhysics.push_back(root->transform().localPosition().y); };
    FrameLoop loop(scene, hooks);
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 10; ++i) loop.RunFrame(0.04f);  // 0.02 game s per frame: one step each
    ASSERT_EQ(seenByPhysics.size(), 10u);
    for (size_t i = 0; i < seenByPhysics.size(); ++i) {
        // The first step must already see 0.02; seeing 0 would mean that physics ran ahead of the
        // animation.
        EXPECT_NEAR(seenByPhysics[i], 0.02f * static_cast<float>(i + 1), 1e-5f) << "step " << i;
    }
    // Ten steps of 0.02 make 0.2. Advancing in LateUpdate as well would give about 0.4.
    EXPECT_NEAR(animator->stateTime(), 0.2, 1e-5) << "LateUpdate does not advance it a second time";
}

// Counts are compared with the number found at the start, so the test does not depend on how many
// other animators are enabled.
TEST_F(AnimatorLoopTest, AnimatorsListFollowsEnabling) {
    size_t before = Animators::EnabledCount();
    animator->SetEnabled(false);
    EXPECT_EQ(Animators::EnabledCount(), before - 1);
    animator->SetEnabled(true);
    EXPECT_EQ(Animators::EnabledCount(), before);
}

// Controllers and clips by resource path, from a content root of the test's own.
class AnimatorFilesTest : public AnimatorTest {
protected:
    // The base set-up is called explicitly because this override hides it, and the tests need its
    // tree and animator. The object's address in the folder name keeps fixtures that exist at the
    // same time apart.
    void SetUp() override {
        AnimatorTest::SetUp();
        dir = std::filesystem::temp_directory_path() /
              ("anim_test_" + std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(dir / "Anim/Traps");
        Assets::SetRoot(dir);
    }
    void TearDown() override {
        std::error_code ec;
        // The overload with an error code reports a failed removal through ec instead of throwing
        // out of TearDown.
        std::filesystem::remove_all(dir, ec);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next line loads it. The folder must exist already; SetUp creates Anim/Traps.
    void Write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
    std::filesystem::path dir;
};

TEST_F(AnimatorFilesTest, LoadsControllerAndClipsByPath) {
    Write("Anim/Traps/Swing.json", R"({"length": 2, "loop": true, "curves": [{"path": "Arm", "property": "euler",
        "keys": [{"time": 0, "value": [0, 0, -60]}, {"time": 1, "value": [0, 0, 60]}, {"time": 2, "value": [0, 0, -60]}]}]})");
    Write("Anim/Traps/Hammer.json", R"({"defaultState": "Ready", "states": [
        {"name": "Ready"}, {"name": "Swing", "clip": "Anim/Traps/Swing"}],
        "transitions": [{"from": "Ready", "to": "Swing", "trigger": "Start"}]})");
    animator->SetController("Anim/Traps/Hammer");
    ASSERT_TRUE(animator->controller()) << log.All();
    animator->SetTrigger("Start");
    animator->Tick(0.25f);
    EXPECT_EQ(animator->currentStateName(), "Swing");
    // Swing goes from -60 to 60 degrees in its first second, so after 0.25 s it has turned 30 of
    // the 120 and stands at -30.
    EXPECT_NEAR(math::Angle(arm->transform().localRotation(), math::AngleAxis(-30, math::kForward)), 0.0f, 0.1f);
    // The path is given with its extension here and without it above; both must lead to the same
    // controller object.
    EXPECT_EQ(AnimLibrary::Controller("Anim/Traps/Hammer.json"), animator->controller()) << "loaded once, shared";
}

// Asking twice for the missing file checks that its failure is remembered. Broken.json is valid
// JSON of the wrong shape, so it tests the controller's own checks and not the parser.
TEST_F(AnimatorFilesTest, MissingOrBadFilesLogOnceAndLeaveTheAnimatorIdle) {
    Write("Anim/Traps/Broken.json", R"({"states": 3})");
    animator->SetController("Anim/Traps/Nope");
    animator->SetController("Anim/Traps/Nope");
    animator->SetController("Anim/Traps/Broken");
    EXPECT_FALSE(animator->controller());
    EXPECT_EQ(log.Count("animator controller not found: Anim/Traps/Nope"), 1) << log.All();
    EXPECT_EQ(log.Count("Anim/Traps/Broken.json: states: expected an array of states"), 1) << log.All();
    animator->SetTrigger("Start");
    animator->Tick(0.5f);
    // SetTrigger and Tick both run without a controller, and together they leave one message.
    EXPECT_EQ(log.Count("has no controller"), 1);
}

TEST_F(AnimatorFilesTest, TemplateFieldsSetTheAnimatorAndCopiesShareTheController) {
    Write("Anim/Traps/Button.json", R"({"defaultState": "Up", "states": [{"name": "Up"}, {"name": "Down", "hold": true,
        "clip": {"length": 0.5, "curves": [{"path": "Cap", "property": "position",
                 "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, -0.1, 0]}]}]}}],
        "transitions": [{"to": "Down", "trigger": "Down"}, {"to": "Up", "trigger": "Up"}]})");
    auto tpl = Template::Parse(R"({"name": "Button", "components": [
        {"type": "Animator", "controller": "Anim/Traps/Button", "speed": 2, "animatePhysics": true}],
        "children": [{"name": "Cap"}]})",
                               "Prefab/Test/Button.json");
    ASSERT_TRUE(tpl) << log.All();
    GameObject* button = Instantiate(*tpl, scene, nullptr);
    auto* a = button->GetComponent<Animator>();
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->controller());
    EXPECT_FLOAT_EQ(a->speed(), 2);
    EXPECT_TRUE(a->animatePhysics());
    EXPECT_EQ(a->currentStateName(), "Up");
    EXPECT_EQ(log.Count("no node"), 0) << "fields are set before the children exist; binding waits";
    a->SetTrigger("Down");
    // Speed 2 turns 0.125 s into 0.25 s, half of the 0.5 s clip, so Cap is halfway to -0.1.
    a->Tick(0.125f);
    EXPECT_NEAR(button->transform().Find("Cap")->localPosition().y, -0.05f, 1e-5f);

    // The copy is made while the first button is halfway down, so shared playback state or a
    // binding to the wrong Cap would show in the heights below.
    GameObject* copy = Instantiate(*button);
    auto* b = copy->GetComponent<Animator>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->controller(), a->controller());
    EXPECT_FLOAT_EQ(b->speed(), 2);
    b->SetTrigger("Down");
    // Covers 1 s of clip time, past the end at 0.5, and hold keeps Cap at -0.1. The first button
    // gets no Tick here and must stay at -0.05.
    b->Tick(0.5f);
    EXPECT_NEAR(copy->transform().Find("Cap")->localPosition().y, -0.1f, 1e-5f) << "the copy drives its own child";
    EXPECT_NEAR(button->transform().Find("Cap")->localPosition().y, -0.05f, 1e-5f);
}

}  // namespace
}  // namespace engine
