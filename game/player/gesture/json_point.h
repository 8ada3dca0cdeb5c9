// player/gesture: one [x, y] point of a JSON file (patterns, stroke files) as a float vector.
#pragma once

#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace game::GestureRecognizer {

// No value unless the JSON is an array of exactly two numbers. Numbers beyond the float range
// become infinities (the caller decides whether that is allowed).
std::optional<engine::Vec2> JsonPoint(const nlohmann::json& value);

}  // namespace game::GestureRecognizer
