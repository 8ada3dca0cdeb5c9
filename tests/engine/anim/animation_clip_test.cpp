/*
 * Checks the animation data without an Animator: curves are sampled or applied to a transform, and
 * clips are asked for their events and times. Most inputs are built in memory by the small helpers
 * Curve and EventClip, and Passed turns an event query into a string that shows both choice and
 * order. The last test goes through the JSON loader instead, to cover what loading adds to the raw
 * data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_loader.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Times and values pair up by index, so both lists need the same length and the times must ascend.
// Rotation values are read as quaternions in x, y, z, w order unless the caller sets euler
// afterwards.
AnimationCurve Curve(CurveProperty p, std::vector<float> times, std::vector<Vec4> values,
                     Interpolation i = Interpolation::Linear) {
    AnimationCurve c;
    c.property = p;
    c.interpolation = i;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

void ExpectNear(const Vec4& a, const Vec4& b, float tol = 1e-4f) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tol) << "component " << i;
}

// The keys are unevenly spaced, so the fraction must come from the segment's own length: 1.75 lies
// 0.25 into the 0.5 s between 1.5 and 2.0, which is halfway, and y goes from -4 to -2.
TEST(AnimationCurveTest, LinearInterpolatesAndClampsOutsideTheKeys) {
    auto c = Curve(CurveProperty::Position, {0.5f, 1.5f, 2.0f}, {Vec4(0), Vec4(2, -4, 8, 0), Vec4(2, 0, 8, 0)});
    struct Case {
        float t;
        Vec4 want;
    } cases[] = {
        {-1.0f, Vec4(0)},            // before the first key
        {0.5f, Vec4(0)},
        {1.0f, Vec4(1, -2, 4, 0)},   // halfway along the first segment
        {1.75f, Vec4(2, -2, 8, 0)},  // halfway along the second
        {2.0f, Vec4(2, 0, 8, 0)},
        {9.0f, Vec4(2, 0, 8, 0)},    // after the last
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.t);
        ExpectNear(c.Sample(k.t), k.want);
    }
}

// A key takes over exactly at its own time: 0.99 still gives the value of key 0, and 1.0 already
// gives that of key 1. After the last key its value stays.
TEST(AnimationCurveTest, StepHoldsEachKeyUntilTheNext) {
    auto c = Curve(CurveProperty::Scale, {0, 1, 2}, {Vec4(1), Vec4(2), Vec4(3)}, Interpolation::Step);
    ExpectNear(c.Sample(0.99f), Vec4(1));
    ExpectNear(c.Sample(1.0f), Vec4(2));
    ExpectNear(c.Sample(1.5f), Vec4(2));
    ExpectNear(c.Sample(2.5f), Vec4(3));
}

TEST(AnimationCurveTest, QuaternionKeysTurnTheShortWayAndEulerKeysTurnAsWritten) {
    Scene scene;
    Transform& t = scene.CreateObject("n")->transform();
    // +170 and -170 degrees about y: the short way passes 180, not 0.
    Quat a = math::AngleAxis(170, math::kUp), b = math::AngleAxis(-170, math::kUp);
    auto q = Curve(CurveProperty::Rotation, {0, 1}, {Vec4(a.x, a.y, a.z, a.w), Vec4(b.x, b.y, b.z, b.w)});
    q.Apply(0.5f, t);
    EXPECT_NEAR(math::Angle(t.localRotation(), math::AngleAxis(180, math::kUp)), 0.0f, 0.1f);

    // Euler keys 0 -> 360: a full turn, so a quarter of the way is 90 degrees.
    auto e = Curve(CurveProperty::Rotation, {0, 1}, {Vec4(0), Vec4(0, 360, 0, 0)});
    // The flag makes the values plain degrees. As quaternions, 0 and 360 degrees would be the same
    // rotation and nothing would turn between them.
    e.euler = true;
    e.Apply(0.25f, t);
    EXPECT_NEAR(math::Angle(t.localRotation(), math::AngleAxis(90, math::kUp)), 0.0f, 0.1f);
    e.Apply(0.75f, t);
    EXPECT_NEAR(math::Angle(t.localRotation(), math::AngleAxis(270, math::kUp)), 0.0f, 0.1f);
}

// Scale and rotation get values other than the defaults first, so a curve that reset the other
// channels would be noticed.
TEST(AnimationCurveTest, ApplyWritesOnlyItsOwnChannel) {
    Scene scene;
    Transform& t = scene.CreateObject("n")->transform();
    t.SetLocalScale(Vec3(3));
    t.SetLocalRotation(math::AngleAxis(30, math::kRight));
    Curve(CurveProperty::Position, {0}, {Vec4(1, 2, 3, 0)}).Apply(0, t);
    EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
    EXPECT_EQ(t.localScale(), Vec3(3));
    EXPECT_NEAR(math::Angle(t.localRotation(), math::AngleAxis(30, math::kRight)), 0.0f, 0.01f);
}

// Builds a 1 s clip with events a at 0, b at 0.25, c at 0.5 and d at 1. The first and last sit on
// the clip's two ends, where one cycle meets the next.
AnimationClip EventClip(bool loop) {
    AnimationClip clip;
    clip.length = 1;
    clip.loop = loop;
    for (auto [time, name] : {std::pair{0.0, "a"}, {0.25, "b"}, {0.5, "c"}, {1.0, "d"}}) {
        clip.events.push_back(AnimationEvent{time, "M", name});
    }
    return clip;
}

// Joins the texts of the events in the order they are returned, so one string comparison covers
// selection, order and repeats.
std::string Passed(const AnimationClip& clip, double from, double to, bool throughEnd) {
    std::vector<const AnimationEvent*> out;
    clip.EventsPassed(from, to, throughEnd, out);
    std::string s;
    for (auto* e : out) s += e->text;
    return s;
}

// A range includes its start and leaves out its end: 0 to 0.25 gives a but not b. With throughEnd
// the event on the clip's end is included too, which is why 0.5 to 1.0 gives "cd" with it and "c"
// without.
TEST(AnimationClipTest, EventsPassedIsHalfOpenExceptThroughTheEnd) {
    AnimationClip once = EventClip(false);
    EXPECT_EQ(Passed(once, 0, 0.25, false), "a");
    EXPECT_EQ(Passed(once, 0.25, 0.5, false), "b");
    EXPECT_EQ(Passed(once, 0.5, 1.0, true), "cd");
    EXPECT_EQ(Passed(once, 0.5, 1.0, false), "c");

    AnimationClip looped = EventClip(true);
    // Times of a looping clip count on over the cycles. From 0 to 2.5 there are two full cycles,
    // then a at 2.0 and b at 2.25; c falls on 2.5 itself and is left out.
    EXPECT_EQ(Passed(looped, 0, 2.5, false), "abcdabcdab");
    // Starting exactly on a loop point still catches the previous cycle's end event.
    EXPECT_EQ(Passed(looped, 1.0, 1.3, false), "dab");
    // The end event at 1.0 is the range's open end, so it is left to the query that starts there.
    EXPECT_EQ(Passed(looped, 0.6, 1.0, false), "");
}

// With a length of 2, time 5 stops at 2 without looping and becomes 5 - 4 = 1 with it. An exact
// multiple such as 4 wraps to 0, not to the end.
TEST(AnimationClipTest, ClipTimeWrapsWhenLoopingAndClampsOtherwise) {
    AnimationClip clip;
    clip.length = 2;
    EXPECT_DOUBLE_EQ(clip.ClipTime(5), 2);
    clip.loop = true;
    EXPECT_DOUBLE_EQ(clip.ClipTime(5), 1);
    EXPECT_DOUBLE_EQ(clip.ClipTime(4), 0);
}

// The quaternions in the text have lengths 2 and about 0.71, so both need scaling to unit length.
// The events are written with the latest first, so a loader that kept file order would fail.
TEST(AnimationClipTest, LoadedClipSortsEventsAndNormalisesQuaternions) {
    auto clip = LoadClipFromText(R"({"length": 2, "loop": true,
        "curves": [{"path": "A/B", "property": "rotation",
                    "keys": [{"time": 0, "value": [0, 0, 0, 2]}, {"time": 1, "value": [0, 0.5, 0, 0.5]}]}],
        "events": [{"time": 1.5, "method": "M", "text": "late"}, {"time": 0.5, "method": "M", "text": "early"},
                   {"time": 0.5, "method": "N"}]})",
                                 "Anim/T.json");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, "Anim/T.json");
    ASSERT_EQ(clip->curves.size(), 1u);
    EXPECT_EQ(clip->curves[0].path, "A/B");
    EXPECT_NEAR(clip->curves[0].values[0].w, 1.0f, 1e-6f);
    EXPECT_NEAR(glm::length(clip->curves[0].values[1]), 1.0f, 1e-6f);
    ASSERT_EQ(clip->events.size(), 3u);
    EXPECT_EQ(clip->events[0].text, "early");
    EXPECT_EQ(clip->events[1].method, "N");  // equal times keep file order
    EXPECT_EQ(clip->events[1].text, "");
    EXPECT_EQ(clip->events[2].text, "late");
}

}  // namespace
}  // namespace engine
