// player/gesture: the strokes of a drawing and the stored patterns they are compared with.
// Plain values; safe to copy to a worker thread. Coordinates are in any range (world x/y for
// the player's strokes) until the recognizer normalises a copy.
#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace game::GestureRecognizer {

using engine::Vec2;

// One stroke, in drawing order.
struct GestureLine {
    std::vector<Vec2> points;
    bool closedLine = false;  // the stroke is a loop: its end joins its start
};

// A drawing or a pattern shape: its strokes in order.
struct GestureData {
    std::vector<GestureLine> lines;

    // Throws std::out_of_range on a drawing without lines; callers check for lines first.
    const GestureLine& LastLine() const;
    GestureLine& LastLine();
};

// A stored pattern (content under "Gestures/"). Read-only once loaded; shared between threads.
struct GesturePattern {
    std::string id;                   // handed back to the caller: "Circle", "Triangle", ...
    std::vector<Vec2> points;         // preview outline only; the recognizer never reads it
    GestureData gesture;              // the pattern's strokes
    bool useLinesOrder = false;       // strokes must come in the pattern's order
    bool useLinesDirections = false;  // each stroke must be drawn in the pattern's direction
};

}  // namespace game::GestureRecognizer
