// player/gesture: the copies of a drawing that the recognizer compares: loops closed, scaled into
// the unit square keeping the aspect ratio, every line resampled to evenly spaced points.
// Never modifies its input; no state, callable from any thread.
#pragma once

#include <optional>

#include "game/player/gesture/gesture_data.h"

namespace game::GestureRecognizer {

// A closed line gets one more point, 99 % of the way from its last point back to its first.
GestureLine CloseLine(const GestureLine& line);
// Maps every point into 0..1 by the square around the bounding box of all lines together.
GestureData ScaleToUnitSquare(const GestureData& data);
// detail intervals, detail + 1 points, evenly spaced along the line's length. Needs a point.
GestureLine Resample(const GestureLine& line, int detail);

// Close, scale (when normalizeScale) and resample. No value when a line has no points.
std::optional<GestureData> Normalize(const GestureData& data, bool normalizeScale, int detail);

}  // namespace game::GestureRecognizer
