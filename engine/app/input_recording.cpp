/*
 * Writes a run's input as JSON lines and reads such a file back for a replay. InputRecorder
 * expects Open, then one WriteStart, WriteFrame calls in rising frame order, and one WriteEnd; the
 * parser refuses files that break that order. On the way back ParseLines sends the first line to
 * ParseStart and later events to ParseEvent and CheckOrder, and an InputReplay takes over the
 * finished Recording. Feed then walks the events with a cursor, while FrameDelta looks frame times
 * up by index, which works because the parser accepts them only without gaps.
 */
#include "engine/app/input_recording.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr long kMaxFrame = 100000000;  // over 19 days at 60 frames a second: beyond any real run
constexpr float kMaxFrameDelta = 60.0f;  // a recorded real delta (a stalled window) above this is bad data

const char* PhaseName(PointerPhase phase) {
    switch (phase) {
        case PointerPhase::Down: return "down";
        case PointerPhase::Move: return "move";
        case PointerPhase::Up: return "up";
    }
    return "move";
}

std::optional<PointerPhase> PhaseFromName(const std::string& name) {
    if (name == "down") return PointerPhase::Down;
    if (name == "move") return PointerPhase::Move;
    if (name == "up") return PointerPhase::Up;
    return std::nullopt;
}

bool ReadInt(const Json& j, const char* key, long long lo, long long hi, long long& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    long long v = 0;
    if (it->is_number_unsigned()) {
        unsigned long long u = it->get<unsigned long long>();
        // The library keeps non-negative integers as unsigned, up to 2^64 - 1. Comparing before
        // the cast stops such a value from wrapping: 18446744073709551615 would become -1 and
        // could pass the range check below.
        if (hi < 0 || u > static_cast<unsigned long long>(hi)) return false;
        v = static_cast<long long>(u);
    } else {
        v = it->get<long long>();
    }
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ReadFloat(const Json& j, float lo, float hi, float& out) {
    if (!j.is_number()) return false;
    double v = j.get<double>();
    // The range is tested on the double, before narrowing, so a number such as 1e300 never reaches
    // the cast to float.
    if (!std::isfinite(v) || v < lo || v > hi) return false;
    out = static_cast<float>(v);
    return true;
}

std::string ParseStart(const Json& j, RecordingStart& s) {
    if (!j.is_object() || j.value("ev", Json()) != "start") return "the first line is not a recording's start line";
    long long v = 0;
    if (!ReadInt(j, "version", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return "the start line has no version";
    // Checked before the other fields, so a file of another version is reported as that and not as
    // lacking some field.
    if (v != kRecordingVersion)
        return "recording version " + std::to_string(v) + "; this game reads version " + std::to_string(kRecordingVersion);
    auto seed = j.find("seed");
    if (seed == j.end() || !seed->is_number_unsigned()) return "the start line needs a non-negative integer seed";
    s.seed = seed->get<unsigned long long>();
    auto dt = j.find("dt");
    if (dt == j.end()) return "the start line needs dt (seconds, or null)";
    if (!dt->is_null()) {
        float f = 0;
        // ReadFloat includes its lower bound, so zero is refused separately; that also catches a
        // positive number so small that it becomes 0 as a float.
        if (!ReadFloat(*dt, 0, 1, f) || f <= 0) return "the start line's dt must be seconds in (0, 1] or null";
        s.frameTime = f;
    }
    auto size = j.find("size");
    long long w = 0, h = 0;
    if (size == j.end() || !size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
        !(*size)[1].is_number_integer())
        return "the start line needs size [width, height]";
    w = (*size)[0].get<long long>();
    h = (*size)[1].get<long long>();
    if (w < 16 || h < 16 || w > 8192 || h > 8192) return "the start line's size must be 16 to 8192 pixels each way";
    s.width = static_cast<int>(w);
    s.height = static_cast<int>(h);
    auto ads = j.find("ads");
    if (ads == j.end() || !ads->is_string() ||
        (*ads != "instant" && *ads != "simulated" && *ads != "none"))
        return "the start line needs ads: instant, simulated or none";
    s.ads = ads->get<std::string>();
    auto scene = j.find("scene");
    if (scene == j.end() || !scene->is_string() ||
        (*scene != "game" && *scene != "demo" && scene->get<std::string>().rfind("sandbox:", 0) != 0))
        return "the start line needs scene: game, demo or sandbox:<name>";
    s.scene = scene->get<std::string>();
    if (!ReadInt(j, "level", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return "the start line needs an integer level";
    s.level = static_cast<int>(v);
    if (!ReadInt(j, "logLevel", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return "the start line needs an integer logLevel";
    s.logLevel = static_cast<int>(v);
    return {};
}

std::string ParseEvent(const Json& j, const std::string& ev, RecordedEvent& e) {
    using K = RecordedEvent::Kind;
    if (auto phase = PhaseFromName(ev)) {
        e.kind = K::Pointer;
        e.pointer.phase = *phase;
        long long id = 0;
        if (!ReadInt(j, "id", std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), id))
            return "a pointer event needs an integer id";
        e.pointer.pointerId = id;
        auto pos = j.find("pos");
        float x = 0, y = 0;
        constexpr float kFar = 1e6f;
        if (pos == j.end() || !pos->is_array() || pos->size() != 2 || !ReadFloat((*pos)[0], -kFar, kFar, x) ||
            !ReadFloat((*pos)[1], -kFar, kFar, y))
            return "a pointer event needs pos [x, y] in pixels";
        e.pointer.position = {x, y};
        return {};
    }
    if (ev == "key") {
        e.kind = K::Key;
        auto key = j.find("key");
        auto down = j.find("down");
        if (key == j.end() || !key->is_string()) return "a key event needs a key name";
        e.key.key = KeyFromName(key->get<std::string>());
        if (e.key.key == Key::Unknown) return "unknown key '" + key->get<std::string>() + "'";
        if (down == j.end() || !down->is_boolean()) return "a key event needs down true or false";
        e.key.down = down->get<bool>();
        return {};
    }
    if (ev == "focus") {
        e.kind = K::Focus;
        auto on = j.find("on");
        if (on == j.end() || !on->is_boolean()) return "a focus event needs on true or false";
        e.focused = on->get<bool>();
        return {};
    }
    if (ev == "dt") {
        e.kind = K::FrameTime;
        auto s = j.find("s");
        if (s == j.end() || !ReadFloat(*s, 0, kMaxFrameDelta, e.seconds))
            return "a dt line needs s, the frame's seconds (0 to 60)";
        return {};
    }
    return "unknown event '" + ev + "'";
}

// Checks one event line against what came before it.
std::string CheckOrder(const Recording& r, const RecordedEvent& e, long lastFrame, long lastDeltaFrame) {
    // Equal frames are fine, as one frame may hold several events; a step back is not, because
    // Feed's cursor only moves forward.
    if (e.frame < lastFrame)
        return "events out of order: frame " + std::to_string(e.frame) + " after frame " + std::to_string(lastFrame);
    if (e.kind == RecordedEvent::Kind::FrameTime) {
        if (r.start.frameTime) return "a dt line in a recording with a fixed frame time";
        // Frame times must run 1, 2, 3 without a gap or repeat, since InputReplay stores them by
        // position. After frame 2's dt, one for frame 4 is refused: 4 is not 2 + 1. With
        // lastDeltaFrame starting at 0, the first has to be frame 1's.
        if (e.frame != lastDeltaFrame + 1)
            return "frame " + std::to_string(e.frame) + "'s dt follows frame " + std::to_string(lastDeltaFrame) + "'s";
    }
    return {};
}

// Stops at the first bad line and leaves its number, counted from 1 with blank lines included, in
// lineNo. On failure r may be half filled, so ParseRecording passes a local one.
std::string ParseLines(std::string_view text, Recording& r, size_t& lineNo) {
    bool started = false;
    long lastFrame = 1, lastDeltaFrame = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded()) return "not a JSON line";
        if (!started) {
            if (std::string why = ParseStart(j, r.start); !why.empty()) return why;
            started = true;
            continue;
        }
        if (r.hasEnd) return "a line after the end line";
        if (!j.is_object() || !j.contains("ev") || !j["ev"].is_string()) return "a line without \"ev\"";
        long long f = 0;
        if (!ReadInt(j, "f", 1, kMaxFrame, f)) return "a line without a frame number \"f\" (1 or more)";
        const std::string ev = j["ev"].get<std::string>();
        if (ev == "end") {
            if (f < lastFrame) return "the end frame " + std::to_string(f) + " comes before frame " + std::to_string(lastFrame);
            r.endFrame = static_cast<long>(f);
            r.hasEnd = true;
            continue;
        }
        RecordedEvent e;
        e.frame = static_cast<long>(f);
        if (std::string why = ParseEvent(j, ev, e); !why.empty()) return why;
        if (std::string why = CheckOrder(r, e, lastFrame, lastDeltaFrame); !why.empty()) return why;
        lastFrame = e.frame;
        if (e.kind == RecordedEvent::Kind::FrameTime) lastDeltaFrame = e.frame;
        r.events.push_back(e);
    }
    lineNo = 0;  // what follows is about the whole file
    if (!started) return "empty: no start line";
    // With recorded frame times, each frame up to the end needs one: dt lines to frame 99 and an
    // end at 100 fail. A recording cut short has no end frame to compare with and is accepted as
    // far as it goes.
    if (!r.start.frameTime && r.hasEnd && lastDeltaFrame < r.endFrame)
        return "the frame times stop at frame " + std::to_string(lastDeltaFrame) + ", before the end at frame " +
               std::to_string(r.endFrame);
    return {};
}

}  // namespace

// out is assigned only on success, so a failed parse leaves the caller's recording as it was.
// error must not be null, as a failure writes to it.
bool ParseRecording(std::string_view text, Recording& out, std::string* error) {
    Recording r;
    size_t lineNo = 0;
    std::string why = ParseLines(text, r, lineNo);
    if (!why.empty()) {
        *error = lineNo > 0 ? "line " + std::to_string(lineNo) + ": " + why : why;
        return false;
    }
    out = std::move(r);
    return true;
}

bool LoadRecording(const std::string& file, Recording& out, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!ParseRecording(ss.str(), out, error)) {
        *error = file + ": " + *error;
        return false;
    }
    return true;
}

// --- writing ---

InputRecorder::~InputRecorder() { Close(); }

bool InputRecorder::Open(const std::string& file, std::string* error) {
    // Closing first keeps a second Open from leaking the earlier file. If the open below fails,
    // file_ is null and later writes do nothing.
    Close();
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        *error = "cannot open " + file + " for writing";
        return false;
    }
    ended_ = false;
    return true;
}

void InputRecorder::WriteLine(const std::string& line) {
    if (!file_) return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

void InputRecorder::WriteStart(const RecordingStart& s) {
    Json j = {{"ev", "start"},
              {"version", s.version},
              {"seed", s.seed},
              {"dt", s.frameTime ? Json(*s.frameTime) : Json(nullptr)},
              {"size", {s.width, s.height}},
              {"ads", s.ads},
              {"scene", s.scene},
              {"level", s.level},
              {"logLevel", s.logLevel}};
    WriteLine(j.dump());
}

// Frames count from 1, as ParseLines refuses 0. Order is kept within a kind but not between kinds,
// which Feed does not need because it puts each kind in its own list. Without a fixed frame time
// the caller has to pass a delta for each frame, or CheckOrder finds a gap.
void InputRecorder::WriteFrame(long frame, const InputFrame& input, std::optional<float> frameDelta) {
    if (frameDelta) WriteLine(Json{{"f", frame}, {"ev", "dt"}, {"s", *frameDelta}}.dump());
    for (const PointerEvent& p : input.pointers) {
        WriteLine(Json{{"f", frame}, {"ev", PhaseName(p.phase)}, {"id", p.pointerId}, {"pos", {p.position.x, p.position.y}}}
                      .dump());
    }
    for (const KeyEvent& k : input.keyEvents) {
        WriteLine(Json{{"f", frame}, {"ev", "key"}, {"key", std::string(KeyName(k.key))}, {"down", k.down}}.dump());
    }
    for (bool on : input.focusChanges) WriteLine(Json{{"f", frame}, {"ev", "focus"}, {"on", on}}.dump());
}

void InputRecorder::WriteEnd(long frame) {
    // ParseLines refuses any further event after the end line, so a second call must write
    // nothing. Open clears the flag for the next file.
    if (ended_) return;
    WriteLine(Json{{"f", frame}, {"ev", "end"}}.dump());
    ended_ = true;
}

// Adds no end line; a file closed without WriteEnd reads back with hasEnd false. Nulling file_
// lets the destructor call this again after an explicit Close.
void InputRecorder::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

// --- replaying ---

InputReplay::InputReplay(Recording recording) : recording_(std::move(recording)) {
    for (const RecordedEvent& e : recording_.events) {
        // CheckOrder made the n-th dt event frame n's, so pushing them in order puts frame n at
        // index n - 1.
        if (e.kind == RecordedEvent::Kind::FrameTime) deltas_.push_back(e.seconds);
    }
}

long InputReplay::lastFrame() const {
    if (recording_.hasEnd) return recording_.endFrame;
    // Without an end line, the last frame is the later of the last frame time and the last event;
    // a recording with neither gives 0.
    long last = static_cast<long>(deltas_.size());
    if (!recording_.events.empty()) last = std::max(last, recording_.events.back().frame);
    return last;
}

void InputReplay::Feed(long frame, InputFrame& input) {
    const auto& events = recording_.events;
    while (next_ < events.size() && events[next_].frame < frame) ++next_;  // frames skipped
    for (; next_ < events.size() && events[next_].frame == frame; ++next_) {
        const RecordedEvent& e = events[next_];
        switch (e.kind) {
            case RecordedEvent::Kind::Pointer: input.pointers.push_back(e.pointer); break;
            case RecordedEvent::Kind::Key:
                // A key event changes the held state in keys as well as the list of edges; filling
                // only one would let the two disagree.
                input.keys.SetDown(e.key.key, e.key.down);
                input.keyEvents.push_back(e.key);
                break;
            case RecordedEvent::Kind::Focus: input.focusChanges.push_back(e.focused); break;
            case RecordedEvent::Kind::FrameTime: break;
        }
    }
}

std::optional<float> InputReplay::FrameDelta(long frame) const {
    // The test for frame < 1 matters for 0, which would pass the size check and then index at -1.
    // Frame 1 reads deltas_[0], and the lookup does not depend on Feed's cursor.
    if (recording_.start.frameTime || frame < 1 || static_cast<size_t>(frame) > deltas_.size()) return std::nullopt;
    return deltas_[static_cast<size_t>(frame - 1)];
}

}  // namespace engine
