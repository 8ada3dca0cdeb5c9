/*
 * Turns floor positions into a stroke in two stages: first a plan, holding a direction and a
 * number of drag steps, then the pointer samples that draw it. PlanStroke picks the goal, shortens
 * the plan until its predicted path keeps clear of the edge, and falls back on PlanReturn when
 * even the shortest stroke does not. Nothing is kept between calls.
 */
#include "game/autoplay/stroke_plan.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kTiny = 1e-3f;

engine::Vec2 Unit(engine::Vec2 v, engine::Vec2 fallback) {
    float length = glm::length(v);
    return length > kTiny ? v / length : fallback;
}

// Rounds to the nearest step, then clamps. By default 1.0 unit gives 6 steps (6.25 rounded), 0
// gives the minimum of 2, and 5 units give 18 instead of 31.
int StepsFor(float travel, const StrokeTuning& tuning) {
    int steps = static_cast<int>(std::lround(travel / tuning.unitsPerStep));
    return std::clamp(steps, tuning.minSteps, tuning.maxSteps);
}

StrokePlan Toward(StrokeReason reason, engine::Vec2 fighter, engine::Vec2 goal, float travel, const StrokeTuning& tuning) {
    // Straight ahead (+z, into the arena from the player's side) when the goal is where it stands.
    return {reason, goal, Unit(goal - fighter, {0, 1}), StepsFor(travel, tuning)};
}

bool PathStaysOn(engine::Vec2 fighter, const StrokePlan& plan, const ArenaFloor& floor, const StrokeTuning& tuning) {
    // Ten steps plan 1.6 units but are tested over 2.24 by default, which leaves room for a fling
    // that carries too far.
    engine::Vec2 landing = fighter + plan.direction * (plan.steps * tuning.unitsPerStep * tuning.overshoot);
    return floor.SegmentClearance(fighter, landing) >= tuning.pathMargin;
}

}  // namespace

std::string StrokeReasonName(StrokeReason reason) {
    switch (reason) {
        case StrokeReason::Enemy: return "enemy";
        case StrokeReason::Edge: return "edge";
        case StrokeReason::Wander: return "wander";
        case StrokeReason::Trap: return "trap";
    }
    return "wander";
}

StrokePlan PlanReturn(engine::Vec2 fighter, const ArenaFloor& floor, const StrokeTuning& tuning) {
    // The step limits apply here too: by default one stroke covers at most 18 * 0.16 = 2.88 units,
    // so a farther goal is only approached.
    engine::Vec2 goal = floor.SafePointNear(fighter, tuning.returnDepth);
    return Toward(StrokeReason::Edge, fighter, goal, glm::length(goal - fighter), tuning);
}

StrokePlan PlanStroke(engine::Vec2 fighter, std::optional<engine::Vec2> enemy, engine::Vec2 wander,
                      const ArenaFloor& floor, const StrokeTuning& tuning) {
    // Near the edge the fighter comes back first, unless an enemy is there to be struck along a
    // path that stays on the floor: an enemy standing at a bridge's mouth must be reachable.
    if (!enemy && floor.Clearance(fighter) < tuning.edgeMargin) return PlanReturn(fighter, floor, tuning);
    // An enemy 2.4 units away leaves 1.6 to travel, or 10 steps. Inside `reach` the travel is 0,
    // and the minimum step count still makes a jab.
    StrokePlan plan = enemy ? Toward(StrokeReason::Enemy, fighter, *enemy,
                                     std::max(glm::length(*enemy - fighter) - tuning.reach, 0.0f), tuning)
                            : Toward(StrokeReason::Wander, fighter, wander, glm::length(wander - fighter), tuning);
    while (plan.steps > tuning.minSteps && !PathStaysOn(fighter, plan, floor, tuning)) --plan.steps;
    // The loop ends either on a path that fits or at minSteps, so the path is tested again to tell
    // the two apart.
    if (!PathStaysOn(fighter, plan, floor, tuning)) return PlanReturn(fighter, floor, tuning);
    return plan;
}

bool HeadingOffFloor(engine::Vec2 fighter, engine::Vec2 velocity, const ArenaFloor& floor, float seconds, float margin) {
    // Only the point reached at constant velocity is tested, so a fighter close to the edge but
    // moving inward fast enough is not reported.
    return floor.Clearance(fighter + velocity * seconds) < margin;
}

std::vector<engine::Vec2> StrokePixels(engine::Vec2 start, const StrokePlan& plan, engine::Vec2 screen,
                                       const StrokeTuning& tuning) {
    // The shorter side sets the limit, so the stroke fits whatever its direction: a 1080 by 1920
    // screen leaves 960 pixels, or 40 steps of 24.
    float room = std::max(std::min(screen.x, screen.y) - 2 * tuning.screenBorder, tuning.stepPixels);
    int steps = std::clamp(plan.steps, 0, static_cast<int>(room / tuning.stepPixels));
    engine::Vec2 move = Unit(plan.direction, {0, 1}) * tuning.stepPixels;
    engine::Vec2 end = start + move * static_cast<float>(steps);
    // Slide the whole stroke, never bend it: its direction is what flings the fighter.
    for (int axis = 0; axis < 2; ++axis) {
        float lo = std::min(start[axis], end[axis]), hi = std::max(start[axis], end[axis]);
        float shift = 0;
        // Both ends move by the same shift: an x range of 20 to 116 becomes 60 to 156. The length
        // limit above keeps this from pushing the other end over its border, unless the screen is
        // too small for even one step.
        if (lo < tuning.screenBorder) shift = tuning.screenBorder - lo;
        else if (hi > screen[axis] - tuning.screenBorder) shift = screen[axis] - tuning.screenBorder - hi;
        start[axis] += shift;
    }
    std::vector<engine::Vec2> points;
    for (int i = 0; i <= steps; ++i) points.push_back(start + move * static_cast<float>(i));
    return points;
}

}  // namespace game
