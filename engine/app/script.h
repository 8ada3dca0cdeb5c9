// app/script: the --script file, a JSON array of timed input steps run in real time through
// the same event system as a real pointer. Steps: {"wait": S}, {"click": "path/of/ui/node"},
// {"down": [x, y]}, {"move": [x, y]}, {"up": [x, y]}, {"drag": [[x, y], ...], "seconds": S};
// x and y are fractions of the screen from its bottom-left corner.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/pointer_event.h"

namespace engine {

struct ScriptStep {
    enum class Kind { Wait, Click, Down, Move, Up, Drag } kind = Kind::Wait;
    float seconds = 0;             // wait and drag
    std::string path;              // click
    std::vector<Vec2> points;      // down, move, up: one; drag: two or more (screen fractions)
};

class ScriptRunner {
public:
    // Where the steps go: a pointer event at a pixel position, and the centre of a UI node by
    // path (nullopt when there is no such node).
    using Emit = std::function<void(PointerEventKind kind, Vec2 pixels)>;
    using FindNode = std::function<std::optional<Vec2>(const std::string& path)>;

    // Parses and checks the whole script. Errors name the step: "step 2: ...".
    bool Load(std::string_view text, std::string* error);
    bool LoadFile(const std::string& file, std::string* error);

    // Runs every step due by `now` (real seconds since the run began). Returns false, with the
    // error set, when a step cannot run (a click on a missing node).
    bool Tick(float now, Vec2 screenSize, const Emit& emit, const FindNode& find, std::string* error);
    bool Finished() const { return next_ >= steps_.size(); }
    const std::vector<ScriptStep>& steps() const { return steps_; }

private:
    bool RunDrag(const ScriptStep& s, float now, Vec2 screen, const Emit& emit);

    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    float stepStart_ = 0;
    bool dragDown_ = false;
};

}  // namespace engine
