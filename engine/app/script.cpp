/*
 * Plays pointer input from a JSON array of steps. Load checks the whole script before any step can
 * run; Tick, called repeatedly with a rising clock, then runs the steps that are due and stops at
 * a wait or drag still in progress. next_ marks the current step and stepStart_ the time it is
 * measured from, so both carry over between calls. Points in the script are fractions of the
 * screen, scaled only when emitted; a click uses the position that find returns.
 */
#include "engine/app/script.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using Json = nlohmann::json;

bool ReadPoint(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y);
}

bool ReadSeconds(const Json& step, const char* key, float& out) {
    // The key is tested first because reading a missing key from a const JSON object is undefined.
    if (!step.contains(key) || !step[key].is_number()) return false;
    out = step[key].get<float>();
    return std::isfinite(out) && out >= 0 && out < 3600;
}

std::string ParseStep(const Json& step, ScriptStep& out) {
    if (!step.is_object() || step.empty()) return "expected an object such as {\"wait\": 1}";
    using K = ScriptStep::Kind;
    // The first key found in the order tested here decides the kind and the others are ignored: a
    // step with both "wait" and "click" only waits.
    if (step.contains("wait")) {
        out.kind = K::Wait;
        return ReadSeconds(step, "wait", out.seconds) ? "" : "'wait' needs seconds from 0 to 3600";
    }
    if (step.contains("click")) {
        out.kind = K::Click;
        if (!step["click"].is_string() || step["click"].get<std::string>().empty()) return "'click' needs a node path";
        out.path = step["click"].get<std::string>();
        return "";
    }
    for (auto [key, kind] : {std::pair{"down", K::Down}, std::pair{"move", K::Move}, std::pair{"up", K::Up}}) {
        if (!step.contains(key)) continue;
        out.kind = kind;
        Vec2 p;
        if (!ReadPoint(step[key], p)) return std::string("'") + key + "' needs a point [x, y]";
        out.points = {p};
        return "";
    }
    if (step.contains("drag")) {
        out.kind = K::Drag;
        const Json& pts = step["drag"];
        // DragPoint relies on this minimum: with one point, its size() - 2 would wrap around to a
        // huge index.
        if (!pts.is_array() || pts.size() < 2) return "'drag' needs at least two [x, y] points";
        for (size_t i = 0; i < pts.size(); ++i) {
            Vec2 p;
            if (!ReadPoint(pts[i], p)) return "'drag' point " + std::to_string(i) + " is not [x, y]";
            out.points.push_back(p);
        }
        if (!ReadSeconds(step, "seconds", out.seconds)) return "'drag' needs \"seconds\" from 0 to 3600";
        return "";
    }
    return "unknown step (expected wait, click, down, move, up or drag)";
}

Vec2 ToPixels(Vec2 fraction, Vec2 screen) { return fraction * screen; }

// The point a drag has reached at fraction t of its time, the points evenly spread over it.
Vec2 DragPoint(const std::vector<Vec2>& pts, float t) {
    float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(pts.size() - 1);
    // Each leg takes equal time, whatever its length. With 3 points and t = 0.75, pos is 1.5, so i
    // = 1 and f = 0.5, halfway along the second leg. At t = 1 pos is 2, and the cap keeps i at 1
    // with f = 1, which lands on the last point without reading past it.
    size_t i = std::min(static_cast<size_t>(pos), pts.size() - 2);
    float f = pos - static_cast<float>(i);
    return pts[i] + (pts[i + 1] - pts[i]) * f;
}

}  // namespace

bool ScriptRunner::Load(std::string_view text, std::string* error) {
    steps_.clear();
    next_ = 0;
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) {
        *error = "not a JSON array of steps";
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        ScriptStep step;
        std::string why = ParseStep(j[i], step);
        if (!why.empty()) {
            *error = "step " + std::to_string(i) + ": " + why;
            // A script with one bad step leaves none behind, so a later Tick has nothing to run.
            steps_.clear();
            return false;
        }
        steps_.push_back(std::move(step));
    }
    return true;
}

bool ScriptRunner::LoadFile(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    if (!Load(ss.str(), error)) {
        *error = file + ": " + *error;
        return false;
    }
    return true;
}

bool ScriptRunner::RunDrag(const ScriptStep& s, float now, Vec2 screen, const Emit& emit) {
    if (!dragDown_) {
        emit(PointerEventKind::Down, ToPixels(s.points.front(), screen));
        dragDown_ = true;
    }
    // Starting at 10 with 2 seconds, a call at 11 gives 0.5. Zero seconds counts as finished at
    // once, which avoids the division and sends Down, Drag and Up in a single call.
    float t = s.seconds > 0 ? (now - stepStart_) / s.seconds : 1.0f;
    emit(PointerEventKind::Drag, ToPixels(DragPoint(s.points, t), screen));
    if (t < 1.0f) return false;
    emit(PointerEventKind::Up, ToPixels(s.points.back(), screen));
    dragDown_ = false;
    return true;
}

bool ScriptRunner::Tick(float now, Vec2 screen, const Emit& emit, const FindNode& find, std::string* error) {
    using K = ScriptStep::Kind;
    // One call may finish several steps when the clock has jumped. It returns true both while
    // waiting and when the script is done; false means a click found no node, and next_ stays on
    // that step.
    while (next_ < steps_.size()) {
        const ScriptStep& s = steps_[next_];
        float ends = stepStart_ + s.seconds;
        switch (s.kind) {
            case K::Wait:
                // The small allowance lets a wait end in this frame when rounding puts its end
                // just past now.
                if (now + 1e-6f < ends) return true;
                break;
            case K::Click: {
                std::optional<Vec2> at = find(s.path);
                if (!at) {
                    *error = "step " + std::to_string(next_) + ": no interface node at " + s.path;
                    return false;
                }
                emit(PointerEventKind::Down, *at);
                emit(PointerEventKind::Up, *at);
                ends = stepStart_;
                break;
            }
            case K::Down: emit(PointerEventKind::Down, ToPixels(s.points[0], screen)); break;
            case K::Move: emit(PointerEventKind::Drag, ToPixels(s.points[0], screen)); break;
            case K::Up: emit(PointerEventKind::Up, ToPixels(s.points[0], screen)); break;
            case K::Drag:
                if (!RunDrag(s, now, screen, emit)) return true;
                break;
        }
        // Later steps are timed from when this one was due, not from the frame that saw it.
        stepStart_ = std::max(stepStart_, s.kind == K::Wait || s.kind == K::Drag ? ends : stepStart_);
        ++next_;
    }
    return true;
}

}  // namespace engine
