#include "game/player/gesture/json_point.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

namespace game::GestureRecognizer {
namespace {

// A double outside the float range has no float value; converting it directly is undefined.
float NarrowToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::abs(v) > kMax)
        return v > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

}  // namespace

std::optional<engine::Vec2> JsonPoint(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
        return std::nullopt;
    }
    return engine::Vec2(NarrowToFloat(value[0].get<double>()), NarrowToFloat(value[1].get<double>()));
}

}  // namespace game::GestureRecognizer
