// The pointer path of a skill's shape, for anything that draws like a finger (the autoplay bot,
// tests): the screen pixels of a circle, triangle or downward triangle that the shipped patterns
// recognise, closed, with more than 15 pixels between samples. The shape ends on the stroke
// direction nearest `facing`, so the fling of its last samples turns the fighter that way (toward
// the enemy a skill is meant for). Pure function.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "game/player/draw_type.h"

namespace game {

// Centre and radius in pixels (a radius of 120 to 200 on a 750-wide screen draws like a thumb);
// facing is a screen direction (y up), zero meaning up. First point: the press; last: the
// release; one drag step per point between. None gives no points.
std::vector<engine::Vec2> SkillStrokePixels(DrawType type, engine::Vec2 centre, float radius,
                                            engine::Vec2 facing = engine::Vec2(0, 1));

}  // namespace game
