// app/input_recording: the --record and --replay files. A recording is JSON lines: first what
// the run started from (format version, seed, frame time, surface size, advertisement mode,
// scene, the save's level),
// then every input event the run received with its frame number, then the frame it ended on.
// Reading checks the whole file before a replay starts. Never touches the world.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/input.h"

namespace engine {

inline constexpr int kRecordingVersion = 1;

struct RecordingStart {
    int version = kRecordingVersion;
    unsigned long long seed = 0;
    std::optional<float> frameTime;  // --dt; without it every frame's real delta is recorded
    int width = 0, height = 0;       // the surface the pointer positions are pixels of
    std::string ads = "simulated";   // --ads: how the advertisement stand-in behaved
    std::string scene = "game";      // "game", "demo" or "sandbox:<name>": what the run played
    int level = 1;                   // the save's level and shown level counter at the start
    int logLevel = 1;
};

struct RecordedEvent {
    enum class Kind { Pointer, Key, Focus, FrameTime };
    Kind kind = Kind::Pointer;
    long frame = 0;
    PointerEvent pointer;    // Pointer
    KeyEvent key;            // Key
    bool focused = false;    // Focus
    float seconds = 0;       // FrameTime: the frame's real delta
};

struct Recording {
    RecordingStart start;
    std::vector<RecordedEvent> events;  // by frame, in arrival order within a frame
    long endFrame = 0;                  // the last frame the recorded run ran
    bool hasEnd = false;                // false: the recorded run was cut short
};

// Parses a whole recording. Errors name the line: "line 3: ...".
bool ParseRecording(std::string_view text, Recording& out, std::string* error);
bool LoadRecording(const std::string& file, Recording& out, std::string* error);

// Writes a recording line by line, each flushed, so a killed run leaves a readable file.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    bool Open(const std::string& file, std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    void WriteStart(const RecordingStart& start);
    // The frame's events: its real delta (only when the run has no fixed frame time), pointers,
    // key edges and focus changes.
    void WriteFrame(long frame, const InputFrame& input, std::optional<float> frameDelta);
    void WriteEnd(long frame);
    void Close();

private:
    void WriteLine(const std::string& line);

    std::FILE* file_ = nullptr;
    bool ended_ = false;
};

// Hands a recording's events back frame by frame.
class InputReplay {
public:
    explicit InputReplay(Recording recording);

    const RecordingStart& start() const { return recording_.start; }
    // The frame after which the replay has nothing more to give.
    long lastFrame() const;
    // Adds the events recorded for the frame to input (pointers, key edges, focus changes).
    // Frames must be fed in increasing order.
    void Feed(long frame, InputFrame& input);
    // The recorded real delta of the frame; nullopt when the recording has a fixed frame time
    // or none for that frame.
    std::optional<float> FrameDelta(long frame) const;

private:
    Recording recording_;
    size_t next_ = 0;
    std::vector<float> deltas_;  // index frame - 1
};

}  // namespace engine
