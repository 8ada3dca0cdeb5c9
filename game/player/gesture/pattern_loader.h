// player/gesture: reads gesture patterns from content files ("Gestures/<Name>.json" under the
// content root). A bad file is logged with its path and field and left out; nothing throws.
// File format: {"id": "Circle", "useLinesOrder": false, "useLinesDirections": false,
//   "points": [[x, y], ...] (optional preview), "gesture": {"lines": [{"closedLine": true,
//   "points": [[x, y], ...]}]}}. Coordinates in any range; every line needs a point.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "game/player/gesture/recognizer.h"

namespace game::GestureRecognizer {

// source names the file in error messages.
std::optional<GesturePattern> ParseGesturePattern(const nlohmann::json& json, const std::string& source);
// resourcePath like "Gestures/Circle"; ".json" is added.
std::shared_ptr<const GesturePattern> LoadGesturePattern(const std::filesystem::path& contentRoot,
                                                         const std::string& resourcePath);
// Every pattern file of the content root's "Gestures" folder, in file name order.
PatternList LoadGesturePatterns(const std::filesystem::path& contentRoot);

}  // namespace game::GestureRecognizer
