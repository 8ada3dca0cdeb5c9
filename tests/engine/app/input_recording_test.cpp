/*
 * Checks that recorded input can be written, read back and replayed on the same frames, and that a
 * damaged recording is refused with a message naming the line. A recording is a start line, event
 * lines in frame order and possibly an end line. Frame times come either from one fixed value in
 * the start line or from a dt line for each frame, never from a mix. The first test goes through a
 * real file; the others parse text directly.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/input_recording.h"

namespace engine {
namespace {

// A start line with a fixed frame time, so dt lines are not allowed after it.
const std::string kStart = R"({"ev":"start","version":1,"seed":5,"dt":0.02,"size":[750,1334],"ads":"instant","scene":"game","level":3,"logLevel":8})";
// A null dt means that each frame must bring its own dt line.
const std::string kStartNoDt = R"({"ev":"start","version":1,"seed":5,"dt":null,"size":[750,1334],"ads":"instant","scene":"game","level":1,"logLevel":1})";

std::filesystem::path TempFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

TEST(InputRecordingTest, WhatIsWrittenReadsBackAndReplaysOnItsFrames) {
    const std::filesystem::path file = TempFile("flingfist-recording-test.jsonl");
    RecordingStart start;
    // Larger than 32 bits can hold, so a seed cut short on the way would show.
    start.seed = 1234567890123ULL;
    start.width = 640;
    start.height = 960;
    start.level = 12;
    start.logLevel = 40;
    start.ads = "none";
    start.scene = "sandbox:ragdoll";
    // Two pointer events in one frame, whose order must survive, and a third as a coordinate,
    // which has no exact decimal form and so shows any rounding in the text.
    InputFrame two;
    two.pointers.push_back({PointerPhase::Down, kMousePointerId, {10.25f, 1.0f / 3.0f}});
    two.pointers.push_back({PointerPhase::Move, kMousePointerId, {300.1f, 700.7f}});
    two.keyEvents.push_back({Key::Q, true});
    // An id too big for 32 bits and a position outside the 640 by 960 screen: both must come back
    // as they were, not clamped.
    InputFrame five;
    five.pointers.push_back({PointerPhase::Up, 987654321012LL, {-3.5f, 2000.0f}});
    five.keyEvents.push_back({Key::Q, false});
    five.focusChanges.push_back(false);
    {
        // The block ends the recorder's life before the file is read, so nothing is still waiting
        // to be written.
        InputRecorder recorder;
        std::string error;
        ASSERT_TRUE(recorder.Open(file.string(), &error)) << error;
        recorder.WriteStart(start);
        recorder.WriteFrame(2, two, 0.0171f);
        recorder.WriteFrame(5, five, std::nullopt);
        recorder.WriteEnd(7);
    }
    Recording r;
    std::string error;
    // Written without --dt but with only one frame time: the reader insists on all of them.
    EXPECT_FALSE(LoadRecording(file.string(), r, &error));
    // No fixed time was set, so every frame from 1 on needs its own. The first one given is for
    // frame 2, and "frame 0" stands for none seen yet.
    EXPECT_NE(error.find("frame 2's dt follows frame 0's"), std::string::npos) << error;

    // With a fixed time in the start line, the frames are now written without times of their own.
    start.frameTime = 0.02f;
    {
        InputRecorder recorder;
        ASSERT_TRUE(recorder.Open(file.string(), &error)) << error;
        recorder.WriteStart(start);
        recorder.WriteFrame(2, two, std::nullopt);
        recorder.WriteFrame(5, five, std::nullopt);
        recorder.WriteEnd(7);
    }
    // The same Recording is passed in again after the failed load, so anything left over from that
    // attempt would show in the checks below.
    ASSERT_TRUE(LoadRecording(file.string(), r, &error)) << error;
    std::filesystem::remove(file);
    EXPECT_EQ(r.start.seed, start.seed);
    EXPECT_EQ(r.start.frameTime, 0.02f);
    EXPECT_EQ(r.start.width, 640);
    EXPECT_EQ(r.start.level, 12);
    EXPECT_EQ(r.start.logLevel, 40);
    EXPECT_EQ(r.start.ads, "none");
    EXPECT_EQ(r.start.scene, "sandbox:ragdoll");
    EXPECT_TRUE(r.hasEnd);
    EXPECT_EQ(r.endFrame, 7);

    InputReplay replay(r);
    // The end line's frame counts, not the last event's: events stop at frame 5 but the run went
    // on to 7.
    EXPECT_EQ(replay.lastFrame(), 7);
    InputFrame f;
    // Frame 1 has no events, so feeding it must leave the input empty.
    replay.Feed(1, f);
    EXPECT_TRUE(f.pointers.empty());
    replay.Feed(2, f);
    ASSERT_EQ(f.pointers.size(), 2u);
    EXPECT_EQ(f.pointers[0].phase, PointerPhase::Down);
    // Positions come back exactly, not rounded: a replay must hit the same pixels.
    EXPECT_EQ(f.pointers[0].position, Vec2(10.25f, 1.0f / 3.0f));
    EXPECT_EQ(f.pointers[1].position, Vec2(300.1f, 700.7f));
    // Feeding a key event also updates the key state, so game code that asks for presses sees the
    // replayed key.
    EXPECT_TRUE(f.keys.WasPressed(Key::Q));
    // Emptied so that the checks below see frame 5's input alone.
    f = {};
    replay.Feed(5, f);
    ASSERT_EQ(f.pointers.size(), 1u);
    EXPECT_EQ(f.pointers[0].pointerId, 987654321012LL);
    EXPECT_EQ(f.pointers[0].phase, PointerPhase::Up);
    ASSERT_EQ(f.focusChanges, std::vector<bool>{false});
    ASSERT_EQ(f.keyEvents.size(), 1u);
    EXPECT_FALSE(f.keyEvents[0].down);
}

// With a null dt in the start line, the replay gives each frame the time it had when recorded.
// Frame 2 also has a pointer event, which shares its frame number with the dt line.
TEST(InputRecordingTest, RealFrameTimesComeBackFrameByFrame) {
    const std::string text = kStartNoDt + "\n" + R"({"f":1,"ev":"dt","s":0.016}
{"f":2,"ev":"dt","s":0.05}
{"f":2,"ev":"down","id":-1,"pos":[1,2]}
{"f":3,"ev":"dt","s":0.017}
{"f":3,"ev":"end"})";
    Recording r;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, r, &error)) << error;
    InputReplay replay(r);
    EXPECT_EQ(replay.FrameDelta(1), 0.016f);
    EXPECT_EQ(replay.FrameDelta(2), 0.05f);
    // Past the end there is no recorded time, and the replay says so instead of repeating the last
    // one.
    EXPECT_EQ(replay.FrameDelta(4), std::nullopt);
    EXPECT_EQ(replay.lastFrame(), 3);
}

TEST(InputRecordingTest, BadRecordingsNameTheLineAndTheFault) {
    struct Case {
        std::string text;
        const char* error;
    };
    const std::vector<Case> cases{
        {"", "empty: no start line"},
        {"\n  \n", "empty: no start line"},
        {"{\"f\":1,\"ev\":\"down\"}", "line 1: the first line is not a recording's start line"},
        {R"({"ev":"start","version":2,"seed":1,"dt":0.02,"size":[750,1334],"ads":"instant","scene":"game","level":1,"logLevel":1})",
         "line 1: recording version 2; this game reads version 1"},
        {R"({"ev":"start","version":1,"seed":-1,"dt":0.02,"size":[750,1334],"ads":"instant","scene":"game","level":1,"logLevel":1})",
         "line 1: the start line needs a non-negative integer seed"},
        {R"({"ev":"start","version":1,"seed":1,"dt":0,"size":[750,1334],"ads":"instant","scene":"game","level":1,"logLevel":1})",
         "line 1: the start line's dt must be seconds in (0, 1] or null"},
        {R"({"ev":"start","version":1,"seed":1,"dt":0.02,"size":[2,3],"level":1,"logLevel":1})",
         "line 1: the start line's size must be 16 to 8192 pixels each way"},
        {kStart + "\n{\"f\":2,\"ev\":\"down\",\"id\":0,\"pos\":[1]}", "line 2: a pointer event needs pos [x, y] in pixels"},
        {kStart + "\n{\"f\":2,\"ev\":\"down\",\"id\":0,\"pos\":[1,1e300]}", "line 2: a pointer event needs pos [x, y] in pixels"},
        {kStart + "\n{\"f\":0,\"ev\":\"up\",\"id\":0,\"pos\":[1,1]}", "line 2: a line without a frame number \"f\" (1 or more)"},
        {kStart + "\n{\"f\":2,\"ev\":\"key\",\"key\":\"F13\",\"down\":true}", "line 2: unknown key 'F13'"},
        {kStart + "\n{\"f\":2,\"ev\":\"wave\"}", "line 2: unknown event 'wave'"},
        {kStart + "\n{\"f\":3,\"ev\":\"focus\",\"on\":true}\n{\"f\":2,\"ev\":\"focus\",\"on\":true}",
         "line 3: events out of order: frame 2 after frame 3"},
        {kStart + "\n{\"f\":3,\"ev\":\"focus\",\"on\":true}\n{\"f\":2,\"ev\":\"end\"}",
         "line 3: the end frame 2 comes before frame 3"},
        {kStart + "\n{\"f\":3,\"ev\":\"end\"}\n{\"f\":3,\"ev\":\"focus\",\"on\":true}", "line 3: a line after the end line"},
        {kStart + "\n{\"f\":1,\"ev\":\"dt\",\"s\":0.02}", "line 2: a dt line in a recording with a fixed frame time"},
        {kStartNoDt + "\n{\"f\":1,\"ev\":\"dt\",\"s\":-1}", "line 2: a dt line needs s, the frame's seconds (0 to 60)"},
        {kStartNoDt + "\n{\"f\":1,\"ev\":\"dt\",\"s\":0.02}\n{\"f\":2,\"ev\":\"end\"}",
         "the frame times stop at frame 1, before the end at frame 2"},
        {kStart + "\n{\"f\":2,\"ev\":\"down\",\"id\":0,\"pos\":[1,1]", "line 2: not a JSON line"},
    };
    for (const Case& c : cases) {
        // Fresh for every row, so one row's result cannot hide or cause another's failure.
        Recording r;
        std::string error;
        EXPECT_FALSE(ParseRecording(c.text, r, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(InputRecordingTest, ARecordingCutShortReplaysToItsLastEvent) {
    // Windows line ends and blank lines are fine; a killed run leaves no end line.
    const std::string text = kStart + "\r\n\r\n{\"f\":4,\"ev\":\"key\",\"key\":\"Space\",\"down\":true}\r\n";
    Recording r;
    std::string error;
    ASSERT_TRUE(ParseRecording(text, r, &error)) << error;
    EXPECT_FALSE(r.hasEnd);
    // Without an end line, the last frame is that of the last event, here the key press on frame
    // 4.
    EXPECT_EQ(InputReplay(r).lastFrame(), 4);
}

}  // namespace
}  // namespace engine
