/*
 * Feeds small JSON documents to the clip and controller loaders and checks what they log and what
 * they hand back. Two tables of faulty documents drive parameterised tests: each row runs as its
 * own test, which captures the log, loads the text under a made-up file name and looks for one
 * message naming the fault. The rows also fix the line between a fault that loses the whole asset
 * and one that loses just the faulty part. A plain test between them loads a good controller and
 * checks how names become indices.
 */
#include <gtest/gtest.h>

#include <string>

#include "anim_test_support.h"
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_loader.h"

namespace engine {
namespace {

using anim_test::LogCapture;

// One row of the clip table. The curve and event counts are what must survive the load, and they
// are not looked at when no clip is expected.
struct BadClip {
    // Becomes the test's name once spaces are replaced, so it must stay unique within the table.
    const char* what;
    // A bare pointer, so the text behind it must live until the tests have run: a literal or one
    // of the namespace-scope strings below.
    const char* text;
    // May be just a fragment of the logged line, as in "length: must not be negative".
    const char* message;  // expected in the log, with file and field
    bool usable;          // a clip comes back (the bad part left out)
    size_t curves;
    size_t events;
};

class BadClipTest : public testing::TestWithParam<BadClip> {};

TEST_P(BadClipTest, LogsFileAndFieldAndKeepsWhatIsUsable) {
    const BadClip& c = GetParam();
    LogCapture log;
    auto clip = LoadClipFromText(c.text, "Anim/Bad.json");
    // Exactly one match is wanted, so a fault reported twice fails just like one that is not
    // reported. The whole log is printed on failure.
    EXPECT_EQ(log.Count(c.message), 1) << log.All();
    // Fatal on a mismatch, because the counts below mean nothing if the wrong kind of result came
    // back.
    ASSERT_EQ(clip != nullptr, c.usable);
    if (!clip) return;
    EXPECT_EQ(clip->curves.size(), c.curves);
    EXPECT_EQ(clip->events.size(), c.events);
}

// A valid curve that goes in front of the bad one. It proves that a bad curve does not take its
// neighbours with it, and it puts the bad one at index 1.
constexpr const char* kGoodCurve = R"({"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]})";

// The result has the good curve as curves[0] and the bad one as curves[1], which is why the
// messages name curves[1] and the rows expect one curve to be left.
std::string WithCurve(const std::string& bad) {
    return std::string(R"({"length": 1, "curves": [)") + kGoodCurve + "," + bad + "]}";
}
// Same idea for events: a good one at 0.5 s in a clip of length 1, then the bad one as events[1].
std::string WithEvent(const std::string& bad) {
    return std::string(R"({"length": 1, "events": [{"time": 0.5, "method": "M"},)") + bad + "]}";
}

// The built texts are kept as named strings because the rows store c_str(); a temporary returned
// by WithCurve would be gone before the test read it. Here both keys sit at 0.5 s, so equal times
// are refused too, and the second key, keys[1], gets the blame.
const std::string kCurveTimes =
    WithCurve(R"({"property": "scale", "keys": [{"time": 0.5, "value": [1,1,1]}, {"time": 0.5, "value": [2,2,2]}]})");
// The key itself is valid, so the property name is the one fault in this curve.
const std::string kCurveProperty = WithCurve(R"({"property": "colour", "keys": [{"time": 0, "value": [1,1,1]}]})");
const std::string kCurveValue = WithCurve(R"({"property": "scale", "keys": [{"time": 0, "value": [1, 1]}]})");
// The right count of values but the wrong type in the middle, so the message must reach down to
// the element, value[1].
const std::string kCurveValueType =
    WithCurve(R"({"property": "scale", "keys": [{"time": 0, "value": [1, "x", 1]}]})");
// Four zeros have the right shape for a quaternion, but with length zero they cannot be normalised
// into a rotation.
const std::string kZeroQuat = WithCurve(R"({"property": "rotation", "keys": [{"time": 0, "value": [0,0,0,0]}]})");
const std::string kNoKeys = WithCurve(R"({"property": "scale", "keys": []})");
// Both curves are valid alone; the fault is that they drive the same property. One is kept and the
// message names the second, curves[1].
const std::string kTwice = WithCurve(kGoodCurve);
const std::string kStepName =
    WithCurve(R"({"property": "scale", "interpolation": "cubic", "keys": [{"time": 0, "value": [1,1,1]}]})");
// 1.5 s lies past the end of the clip, whose length is 1.
const std::string kEventTime = WithEvent(R"({"time": 1.5, "method": "M"})");
const std::string kEventMethod = WithEvent(R"({"time": 0.5, "text": "ATK"})");
const std::string kEventText = WithEvent(R"({"time": 0.5, "method": "M", "text": 3})");
// 1e300 is valid JSON and fits a double, but a float ends near 3.4e38. It must be refused rather
// than turn into infinity.
const std::string kHuge = R"({"length": 1e300})";

// Text that is no clip object, or a length that is missing or bad, gives no clip at all. Every
// later fault still gives one: a bad loop flag, curve or event is left out and the rest stays. A
// misspelt field is only warned about.
INSTANTIATE_TEST_SUITE_P(
    Files, BadClipTest,
    testing::Values(
        BadClip{"not json", "{\"length\": 1,", "Anim/Bad.json: not valid JSON", false, 0, 0},
        BadClip{"not an object", "[1, 2]", "Anim/Bad.json: expected a clip object", false, 0, 0},
        BadClip{"no length", R"({"loop": true})", "Anim/Bad.json: length: missing (expected number)", false, 0, 0},
        BadClip{"text length", R"({"length": "1"})", "Anim/Bad.json: length: expected number", false, 0, 0},
        BadClip{"length past float", kHuge.c_str(), "Anim/Bad.json: length: expected number", false, 0, 0},
        BadClip{"negative length", R"({"length": -1})", "length: must not be negative", false, 0, 0},
        BadClip{"looping with no length", R"({"length": 0, "loop": true})",
                "Anim/Bad.json: loop: a looping clip needs a length above 0", true, 0, 0},
        BadClip{"loop not bool", R"({"length": 1, "loop": 1})", "Anim/Bad.json: loop: expected true or false", true,
                0, 0},
        BadClip{"curves not array", R"({"length": 1, "curves": {}})", "Anim/Bad.json: curves: expected an array",
                true, 0, 0},
        BadClip{"key times repeat", kCurveTimes.c_str(), "Anim/Bad.json: curves[1].keys[1].time: key times must increase",
                true, 1, 0},
        BadClip{"unknown property", kCurveProperty.c_str(), "Anim/Bad.json: curves[1].property: expected", true, 1, 0},
        BadClip{"short value", kCurveValue.c_str(),
                "Anim/Bad.json: curves[1].keys[0].value: expected an array of 3 numbers", true, 1, 0},
        BadClip{"text in value", kCurveValueType.c_str(), "Anim/Bad.json: curves[1].keys[0].value[1]: expected number",
                true, 1, 0},
        BadClip{"zero quaternion", kZeroQuat.c_str(), "curves[1].keys[0].value: a rotation quaternion must not be zero",
                true, 1, 0},
        BadClip{"no keys", kNoKeys.c_str(), "Anim/Bad.json: curves[1].keys: expected a non-empty array", true, 1, 0},
        BadClip{"same channel twice", kTwice.c_str(), "Anim/Bad.json: curves[1]: a second curve for", true, 1, 0},
        BadClip{"unknown interpolation", kStepName.c_str(), "curves[1].interpolation: expected \"linear\" or \"step\"",
                true, 1, 0},
        BadClip{"event past the end", kEventTime.c_str(), "Anim/Bad.json: events[1].time: outside the clip", true, 0,
                1},
        BadClip{"event without method", kEventMethod.c_str(), "Anim/Bad.json: events[1].method: missing", true, 0, 1},
        BadClip{"event text not text", kEventText.c_str(), "Anim/Bad.json: events[1].text: expected text", true, 0,
                1},
        BadClip{"misspelt field", R"({"length": 1, "lopp": true})", "warning: Anim/Bad.json: lopp: unknown field",
                true, 0, 0}),
    [](const testing::TestParamInfo<BadClip>& info) {
        std::string name = info.param.what;
        // Test names may hold only letters, digits and underscores, so "not json" becomes
        // "not_json". The cast matters because isalnum is undefined for negative char values.
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// States, "next" and triggers are written as names but loaded as indices into the controller's
// lists, so the checks below depend on the order in the text.
TEST(ControllerLoaderTest, ReadsStatesTransitionsAndTriggers) {
    auto c = LoadControllerFromText(R"({
        "defaultState": "Idle", "triggers": ["Unused"],
        "states": [{"name": "Up", "clip": {"length": 0.5}, "hold": true},
                   {"name": "Idle"},
                   {"name": "Swing", "clip": {"length": 1, "loop": true}, "speed": 2, "next": "Up"}],
        "transitions": [{"from": "Idle", "to": "Up", "trigger": "Start"},
                        {"to": "Idle", "trigger": "Idle"},
                        {"from": "*", "to": "Swing", "trigger": "Start"}]})",
                                    "Anim/C.json");
    ASSERT_TRUE(c);
    // "Idle" is the second state in the list, so its index is 1.
    EXPECT_EQ(c->defaultState, 1);
    ASSERT_EQ(c->states.size(), 3u);
    EXPECT_TRUE(c->states[0].hold);
    EXPECT_FALSE(c->states[1].clip) << "a state without a clip is empty";
    EXPECT_FLOAT_EQ(c->states[2].speed, 2);
    EXPECT_EQ(c->states[2].next, 0);
    // Declared triggers come first, even ones without a transition, then those met in the
    // transitions in order of first use. "Start" is used twice but listed once.
    EXPECT_EQ(c->triggers, (std::vector<std::string>{"Unused", "Start", "Idle"}));
    ASSERT_EQ(c->transitions.size(), 3u);
    EXPECT_EQ(c->transitions[0].from, 1);
    // Leaving "from" out means the same as writing "*": the transition can be taken from any
    // state.
    EXPECT_EQ(c->transitions[1].from, AnimatorTransition::kAnyState);
    EXPECT_EQ(c->transitions[2].from, AnimatorTransition::kAnyState);
    EXPECT_EQ(c->transitions[2].trigger, c->transitions[0].trigger);
}

// One row of the controller table. There are no counts here, just whether a controller comes back.
struct BadController {
    const char* what;
    const char* text;
    const char* message;
    bool usable;
};

class BadControllerTest : public testing::TestWithParam<BadController> {};

TEST_P(BadControllerTest, LogsFileAndField) {
    const BadController& c = GetParam();
    LogCapture log;
    auto controller = LoadControllerFromText(c.text, "Anim/C.json");
    EXPECT_EQ(log.Count(c.message), 1) << log.All();
    // A non-fatal check is enough, since nothing after it uses the pointer.
    EXPECT_EQ(controller != nullptr, c.usable);
}

// A controller is refused only when no state is left to run. Bad names, speeds and clips are
// logged and the controller is still returned; an unknown default falls back to the first state. A
// fault in an inline clip carries the path down from the controller, as in states[0].clip.length.
INSTANTIATE_TEST_SUITE_P(
    Files, BadControllerTest,
    testing::Values(
        BadController{"no states", R"({"defaultState": "Idle"})", "Anim/C.json: states: expected an array of states",
                      false},
        BadController{"only bad states", R"({"states": [{"clip": "x"}]})", "Anim/C.json: states[0].name: missing",
                      false},
        BadController{"state twice", R"({"states": [{"name": "A"}, {"name": "A"}]})",
                      "Anim/C.json: states[1].name: a second state named \"A\"", true},
        BadController{"unknown target", R"({"states": [{"name": "A"}], "transitions": [{"to": "B", "trigger": "T"}]})",
                      "Anim/C.json: transitions[0].to: no state named \"B\"", true},
        BadController{"no trigger", R"({"states": [{"name": "A"}], "transitions": [{"to": "A"}]})",
                      "Anim/C.json: transitions[0].trigger: missing", true},
        BadController{"unknown default", R"({"defaultState": "Z", "states": [{"name": "A"}]})",
                      "Anim/C.json: defaultState: no state named \"Z\" (the first state is used)", true},
        BadController{"unknown next", R"({"states": [{"name": "A", "next": "Q"}]})",
                      "Anim/C.json: states[0].next: no state named \"Q\"", true},
        BadController{"negative speed", R"({"states": [{"name": "A", "speed": -2}]})",
                      "Anim/C.json: states[0].speed: must not be negative", true},
        BadController{"bad inline clip", R"({"states": [{"name": "A", "clip": {"length": "long"}}]})",
                      "Anim/C.json: states[0].clip.length: expected number", true},
        BadController{"clip of wrong type", R"({"states": [{"name": "A", "clip": 4}]})",
                      "Anim/C.json: states[0].clip: expected a clip path or a clip object", true},
        BadController{"missing clip file", R"({"states": [{"name": "A", "clip": "Anim/NoSuchClip"}]})",
                      "animation clip not found: Anim/NoSuchClip", true},
        BadController{"clip path outside the root", R"({"states": [{"name": "A", "clip": "../secret"}]})",
                      "outside the content root", true}),
    [](const testing::TestParamInfo<BadController>& info) {
        std::string name = info.param.what;
        // The same renaming as for the clip table: "state twice" becomes "state_twice".
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

}  // namespace
}  // namespace engine
