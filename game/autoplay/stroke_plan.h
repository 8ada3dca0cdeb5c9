// The bot's choice of the next stroke: where the fighter should go (the nearest fighting enemy,
// back from the edge, or a wander point), how many drag steps the stroke gets so the fling
// carries it about that far without leaving the floor, and the stroke's screen pixels. Pure
// functions of what they are given; world positions are on the x-z plane.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/autoplay/arena_floor.h"

namespace game {

struct StrokeTuning {
    float unitsPerStep = 0.16f;  // how far one accepted drag step carries the fighter, about
    int minSteps = 2;            // the shortest stroke: a jab
    int maxSteps = 18;
    float edgeMargin = 1.2f;     // nearer the edge than this, a fighter with no enemy comes back
    float returnDepth = 2.5f;    // and comes back to a point this far inside
    float pathMargin = 0.9f;     // a stroke's predicted path keeps this far from the edge
    float overshoot = 1.4f;      // the path is predicted this much longer than planned
    float reach = 0.8f;          // an enemy stroke aims to stop this short of the enemy's body
    float stepPixels = 24;       // pointer movement per drag step (the game needs more than 15)
    float screenBorder = 60;     // pixels kept clear of the screen's edges
};

enum class StrokeReason { Enemy, Edge, Wander, Trap };
std::string StrokeReasonName(StrokeReason reason);

struct StrokePlan {
    StrokeReason reason = StrokeReason::Wander;
    engine::Vec2 goal{0};       // world x, z
    engine::Vec2 direction{0};  // unit, world x, z
    int steps = 0;
};

// The stroke from the fighter (world x, z): toward the enemy when there is one, toward
// `wander` when there is none, and back inside instead when the stroke could not be made short
// enough to keep its path on the floor, or when there is no enemy and the fighter is near an
// edge.
StrokePlan PlanStroke(engine::Vec2 fighter, std::optional<engine::Vec2> enemy, engine::Vec2 wander,
                      const ArenaFloor& floor, const StrokeTuning& tuning);

// Back toward a point returnDepth inside the floor, as near as there is one.
StrokePlan PlanReturn(engine::Vec2 fighter, const ArenaFloor& floor, const StrokeTuning& tuning);

// Whether the fighter, moving with `velocity` (world x, z per second), would be nearer the edge
// than `margin` in `seconds`: it should be pulled back now.
bool HeadingOffFloor(engine::Vec2 fighter, engine::Vec2 velocity, const ArenaFloor& floor, float seconds, float margin);

// The pointer positions of a stroke of plan.steps drag steps along plan.direction, starting at
// `start` (the fighter on the screen) or as near to it as keeps the whole stroke inside the
// screen's border. The drawing surface turns screen right into world +x and screen up into
// world +z, so the screen direction is the world direction. First point: the press; last: the
// release; one drag step per point after the first.
std::vector<engine::Vec2> StrokePixels(engine::Vec2 start, const StrokePlan& plan, engine::Vec2 screen,
                                       const StrokeTuning& tuning);

}  // namespace game
