/*
 * Maps a pattern id to its shape by case-sensitive comparison, so "circle" gives None.
 */
#include "game/player/draw_type.h"

namespace game {

DrawType DrawTypeForId(std::string_view id) {
    if (id == "Circle") return DrawType::Circle;
    if (id == "Triangle") return DrawType::Triangle;
    if (id == "TriangleDown") return DrawType::TriangleDown;
    return DrawType::None;
}

}  // namespace game
