// player/gesture: the developer tool behind `flingfist --recognize FILE`: recognises each stroke
// of a JSON file against the shipped patterns and prints the outcome. Main thread, no scene.
#pragma once

#include <ostream>
#include <string>

namespace game {

// The score a stroke needs before the player's skill is cast.
inline constexpr float kGestureScoreToAccept = 0.75f;

// file: a JSON array of strokes, each an array of [x, y] points. Prints one JSON line per
// stroke: {"id": the skill shape the game would cast (a skill pattern with score >= 0.75) or
// null, "best": the best pattern (a skill shape or an accidental one) or null, "score": its
// score, 0..1}. A stroke that cannot be recognised (no points,
// non-finite numbers) prints null ids and score 0. Returns 0, or 1 with a logged error when the
// file is unreadable or malformed or no pattern loads.
int RunRecognizeTool(const std::string& file, std::ostream& out);

}  // namespace game
