/*
 * Scans the enemies once for the size of the crowd and the nearest offset, then turns those two
 * results into a shape.
 */
#include "game/autoplay/skill_choice.h"

#include <limits>

namespace game {

std::optional<SkillChoice> ChooseSkill(engine::Vec2 fighter, const std::vector<engine::Vec2>& enemies,
                                       const SkillTuning& tuning) {
    SkillChoice choice;
    float nearest = std::numeric_limits<float>::max();
    engine::Vec2 toNearest(0);
    for (const engine::Vec2& enemy : enemies) {
        engine::Vec2 offset = enemy - fighter;
        float d = glm::length(offset);
        if (d < tuning.crowdRadius) ++choice.crowd;
        if (d < nearest) nearest = d, toNearest = offset;
    }
    if (enemies.empty()) return std::nullopt;
    // An enemy on the fighter's own spot gives no direction, so the default facing stays and
    // nothing is divided by almost zero.
    if (nearest > 1e-4f) choice.facing = toNearest / nearest;
    if (choice.crowd >= tuning.crowdSize) {
        choice.type = DrawType::Circle;
        return choice;
    }
    if (nearest > tuning.slamFar) return std::nullopt;
    // With the default tuning, 0.9 gives Triangle and 1.5 TriangleDown.
    choice.type = nearest < tuning.slamNear ? DrawType::Triangle : DrawType::TriangleDown;
    return choice;
}

}  // namespace game
