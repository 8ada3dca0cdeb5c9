/*
 * Drives tweens one simulated frame at a time and checks values, callbacks and handles after each
 * step. A step advances the process clocks and then ticks the tweens, so elapsed time comes from
 * the deltas the test passes in and not from the machine's speed. Targets are objects of the
 * current scene, and several tests destroy them midway to see their tweens end. One test builds
 * its own manager and clock instead, to show that the process clock has no hold on it. Many
 * expected numbers come from the default ease, OutQuad, which has covered 0.75 of the way at half
 * time.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/tween/tweens.h"
#include "engine/render/screen.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// One frame of the loop as far as tweens care: the clocks advance, then tweens tick.
void Frame(float realDelta = kFrame) {
    // Has to run before the tick: a tick with no new frame before it adds no time, which the tests
    // that call Tweens::Tick alone rely on.
    Time::BeginFrame(realDelta);
    Tweens::Tick();
}

// Frames run until done() holds, at most limit; returns how many ran.
template <class Done>
int FramesUntil(Done done, int limit = 100000) {
    int n = 0;
    // The condition is checked before each frame, so the result is 0 if it already holds. A
    // condition that never holds ends at the limit, and the caller sees a wrong count instead of a
    // hang.
    while (!done() && n < limit) {
        Frame();
        ++n;
    }
    return n;
}

class TweenTest : public testing::Test {
protected:
    Scene& scene() { return Scene::Current(); }
    Transform& NewTransform(const char* name = "t") { return scene().CreateObject(name)->transform(); }
};

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f) << EaseName(e);
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-6f) << EaseName(e) << " clamps past the end";
    }
    // The midpoints tell the curves apart where the ends can't. OutQuad is 1 - (1 - 0.5)^2 = 0.75,
    // InQuad is 0.5^2 = 0.25, and the first half of InOutQuad is 2 * 0.25^2 = 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1.0f) << "overshoots before settling";
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}

struct ClockCase {
    const char* name;
    bool realTime;
    float timeScale;
    // On the game clock this is 0.5 * 60 / timeScale: 30 at normal speed, 300 at 0.1. On the real
    // clock it stays 30 whatever the scale, even at 0, where game time would stand still.
    int frames;  // frames of 1/60 s until a 0.5 s tween completes
};

class TweenClockTest : public TweenTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(TweenClockTest, DurationCountsInTheChosenClock) {
    const ClockCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    Transform& t = NewTransform();
    bool done = false;
    Tweens::Scale(t, 1.0f, 0.5f).SetUpdate(c.realTime).OnComplete([&] { done = true; });
    t.SetLocalScale(Vec3(0));  // changed after the call but before the first tick: still the start
    int frames = FramesUntil([&] { return done; });
    // An exact count: rounding in the summed 1/60 s steps must not cost or save a frame, not even
    // over 300 of them.
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(t.localScale(), Vec3(1));
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenClockTest,
                         testing::Values(ClockCase{"GameTime", false, 1.0f, 30}, ClockCase{"RealTime", true, 1.0f, 30},
                                         ClockCase{"GameTimeSlowMotion", false, 0.1f, 300},
                                         ClockCase{"RealTimeSlowMotion", true, 0.1f, 30},
                                         ClockCase{"RealTimeFrozen", true, 0.0f, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TweenManagerClockTest, AHandedClockDrivesItsTweensAndTheProcessClockDoesNot) {
    Clock own;
    TweenManager tweens(own);
    auto state = std::make_shared<TweenState>();
    // Starts outside the 0 to 1 range, so reading 0 later proves that apply did run and was given
    // the start of the curve.
    float value = -1;
    state->apply = [&](float e) { value = e; };
    state->duration = 0.5f;
    state->ease = Ease::Linear;
    TweenHandle handle = tweens.Add(state);
    for (int i = 0; i < 60; ++i) {
        Time::BeginFrame(kFrame);
        tweens.Tick();
    }
    EXPECT_NEAR(value, 0, 1e-6f) << "a second on the process clock moved nothing";
    for (int i = 0; i < 15; ++i) {
        own.BeginFrame(kFrame);
        tweens.Tick();
    }
    // Fifteen frames of 1/60 s are 0.25 s, half of the duration, and the linear ease passes that
    // on as 0.5. The next fifteen finish the tween.
    EXPECT_NEAR(value, 0.5f, 1e-4f);
    for (int i = 0; i < 15; ++i) {
        own.BeginFrame(kFrame);
        tweens.Tick();
    }
    EXPECT_FALSE(handle.IsActive());
}

TEST_F(TweenTest, ValuesFollowTheDefaultEaseAndLinearWhenAsked) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Tweens::MoveLocal(a, {10, 0, 0}, 1.0f);
    Tweens::MoveLocal(b, {10, 0, 0}, 1.0f).SetEase(Ease::Linear);
    Frame(0.25f);
    Frame(0.25f);
    // Both tweens are at half time. The default OutQuad gives 0.75 of 10, the linear one 0.5 of
    // 10.
    EXPECT_NEAR(a.localPosition().x, 7.5f, 1e-4f);
    EXPECT_NEAR(b.localPosition().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsTakenThen) {
    Transform& t = NewTransform();
    Tweens::MoveLocal(t, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frame(0.25f);
    t.SetLocalPosition({4, 0, 0});  // moved during the delay
    Frame(0.25f);
    EXPECT_EQ(t.localPosition().x, 4) << "the delay just ended: the tween starts from here";
    Frame(0.25f);
    Frame(0.25f);
    // Half a second past the delay, the linear tween is halfway from 4 to 10, which is 7. A start
    // value taken at the call would have given 5.
    EXPECT_NEAR(t.localPosition().x, 7.0f, 1e-4f);
}

TEST_F(TweenTest, KillLeavesTheValueAndKillCompletingJumpsToTheEnd) {
    Transform& t = NewTransform();
    int calls = 0;
    TweenHandle h = Tweens::MoveLocal(t, {10, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
    Frame(0.25f);
    float mid = t.localPosition().x;
    // Without the argument, Kill freezes the target where it is and skips the completion callback.
    // With true, as used on h2 below, it first jumps to the end value and runs the callback.
    h.Kill();
    EXPECT_FALSE(h.IsActive());
    Frame(0.25f);
    EXPECT_EQ(t.localPosition().x, mid);
    EXPECT_EQ(calls, 0);
    h.Kill(true);  // already dead: nothing
    EXPECT_EQ(calls, 0);

    TweenHandle h2 = Tweens::MoveLocal(t, {-3, 0, 0}, 1.0f).OnComplete([&] { ++calls; });
    h2.Kill(true);
    EXPECT_EQ(t.localPosition().x, -3) << "completing before the first tick still lands on the end";
    EXPECT_EQ(calls, 1);
    h2.Complete();
    EXPECT_EQ(calls, 1) << "completion runs once";
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweens) {
    Transform& a = NewTransform("a");
    Transform& b = NewTransform("b");
    Tweens::MoveLocal(a, {1, 0, 0}, 1.0f);
    Tweens::Scale(a, 2.0f, 1.0f);
    TweenHandle kept = Tweens::MoveLocal(b, {1, 0, 0}, 1.0f);
    // Tweens are matched by the address of their target, and the result is the number ended.
    // Passing true completes them, hence the scale of exactly 2 straight away.
    EXPECT_EQ(Tweens::Kill(&a, true), 2);
    EXPECT_EQ(a.localScale(), Vec3(2));
    EXPECT_TRUE(kept.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1u);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweenWithoutCompleting) {
    GameObject* o = scene().CreateObject("o");
    UiImage* fill = scene().CreateObject("fill")->AddComponent<UiImage>();
    int calls = 0;
    TweenHandle move = Tweens::Move(o->transform(), {5, 5, 5}, 1.0f).OnComplete([&] { ++calls; });
    TweenHandle fillTween = Tweens::Fill(*fill, 0.0f, 1.0f).OnComplete([&] { ++calls; });
    Frame(0.1f);
    scene().DestroyImmediate(o);
    // Destroy only queues the object, so its tween stays active until FlushDestroyed, whereas
    // DestroyImmediate above ends the other tween on the spot.
    scene().Destroy(&fill->gameObject());  // at the end of the frame
    EXPECT_FALSE(move.IsActive());
    EXPECT_TRUE(fillTween.IsActive());
    scene().FlushDestroyed();
    EXPECT_FALSE(fillTween.IsActive());
    // Longer than both durations, so a tween that had outlived its target would complete here and
    // raise the call count.
    Frame(2.0f);
    move.Kill(true);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillOrStartTweensAndFailuresAreLogged) {
    Transform& t = NewTransform();
    std::vector<std::string> errors;
    Log::AddSink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    TweenHandle second;
    TweenHandle first = Tweens::MoveLocal(t, {1, 0, 0}, 0.1f);
    // Attached after the handle has been stored, because the callback uses first by reference to
    // kill its own tween.
    first.OnComplete([&] {
        first.Kill(true);  // killing itself from its own callback is harmless
        second = Tweens::MoveLocal(t, {2, 0, 0}, 0.1f).SetEase(Ease::Linear).OnComplete([] {
            throw std::runtime_error("handler failed");
        });
    });
    Frame(0.1f);
    EXPECT_EQ(t.localPosition().x, 1);
    ASSERT_TRUE(second.IsActive());
    // The second tween was created inside the previous tick and gained nothing from it. Half of
    // its 0.1 s passes here, taking x from 1 to 1.5.
    Frame(0.05f);
    EXPECT_NEAR(t.localPosition().x, 1.5f, 1e-4f) << "a tween made in a callback starts at the next tick";
    Frame(0.05f);
    // The end value holds although the completion handler threw: the exception reaches the log as
    // one error and doesn't get out of the tick.
    EXPECT_EQ(t.localPosition().x, 2);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("handler failed"), std::string::npos);
}

TEST_F(TweenTest, ZeroOrBadDurationEndsAtTheFirstTick) {
    Transform& t = NewTransform();
    bool done = false;
    Tweens::Scale(t, 3.0f, 0.0f).OnComplete([&] { done = true; });
    Tweens::MoveLocal(t, {1, 2, 3}, -1.0f);
    // Ticks without advancing a clock, so finishing can't come from elapsed time: a duration of
    // zero or less has to count as already over.
    Tweens::Tick();  // the frame the tweens were made in
    EXPECT_TRUE(done);
    EXPECT_EQ(t.localScale(), Vec3(3));
    EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
}

TEST_F(TweenTest, UiTweensDriveAnchoredPositionColourFillAndGroupOpacity) {
    Screen::SetSize(750, 1334);
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* o = scene().CreateObject("win", &canvas->transform());
    RectTransform* rt = o->AddComponent<RectTransform>();
    UiImage* image = o->AddComponent<UiImage>();
    CanvasGroup* group = o->AddComponent<CanvasGroup>();
    group->SetAlpha(0);
    image->SetFillAmount(1);
    Tweens::MoveAnchored(*rt, {100, -50}, 0.5f).SetEase(Ease::Linear);
    Tweens::ColorTo(*image, {0, 0, 0, 1}, 0.5f).SetEase(Ease::Linear);
    Tweens::Fill(*image, 0.5f, 0.5f).SetEase(Ease::Linear);
    // Keeps the default ease, unlike its three neighbours, so halfway through the group's alpha is
    // 0.75 and not 0.5.
    Tweens::Fade(*group, 1.0f, 0.5f).SetUpdate(true);
    Frame(0.25f);
    EXPECT_NEAR(rt->anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(image->color().r, 0.5f, 1e-4f);
    EXPECT_NEAR(image->fillAmount(), 0.75f, 1e-4f);
    EXPECT_NEAR(group->alpha(), 0.75f, 1e-4f);
    Frame(0.25f);
    EXPECT_EQ(rt->anchoredPosition(), Vec2(100, -50));
    // At 750 x 1334 a canvas unit is one pixel and the centre is (375, 667). Adding (100, -50)
    // gives (475, 617).
    EXPECT_EQ(rt->ScreenRect().Center(), Vec2(475, 617));
    EXPECT_EQ(group->alpha(), 1);
}

TEST_F(TweenTest, RotateTakesTheShortWayToTheTarget) {
    Transform& t = NewTransform();
    t.SetLocalEulerAngles({0, 350, 0});
    Tweens::RotateLocal(t, {0, 10, 0}, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
    Frame(0.5f);
    // From 350 to 10 degrees is 20 degrees through zero, so halfway is 0; the long way round would
    // be at 180. Comparing the angle between rotations avoids telling 0 from 360.
    EXPECT_NEAR(math::Angle(t.localRotation(), math::Euler(0, 0, 0)), 0, 0.01f);
    Frame(0.5f);
    EXPECT_NEAR(math::Angle(t.localRotation(), math::Euler(0, 10, 0)), 0, 0.01f);
}

TEST_F(TweenTest, ValueTweenEndsWithItsHost) {
    GameObject* host = scene().CreateObject("renderer");
    std::vector<float> seen;
    Tweens::Value(host, 0.0f, 1.0f, 1.0f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
    Frame(0.25f);
    Frame(0.25f);
    scene().DestroyImmediate(host);
    Frame(0.25f);
    // Exact comparison works because 0.25 and 0.5 have exact float values. A third entry would
    // mean that the callback ran after its host was gone.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f}));
}

TEST_F(TweenTest, TweensMadeDuringAFrameStartCountingAtTheNext) {
    Transform& t = NewTransform();
    Frame();
    Tweens::MoveLocal(t, {1, 0, 0}, 0.5f).SetUpdate(true);
    Tweens::Tick();  // same frame: nothing elapses
    EXPECT_EQ(t.localPosition().x, 0);
    float started = Time::realtimeSinceStartup();
    FramesUntil([&] { return Tweens::ActiveCount() == 0; });
    // Had the tick above counted the current frame's delta, the tween would end one frame early,
    // about 0.0167 s, far beyond this tolerance.
    EXPECT_NEAR(Time::realtimeSinceStartup() - started, 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
