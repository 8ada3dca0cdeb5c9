// The bot's choice of a skill: which shape to draw for the fighting enemies about the fighter,
// and toward whom the cast should face. Pure function of the positions it is given (world x, z).
#pragma once

#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "game/player/draw_type.h"

namespace game {

struct SkillTuning {
    float crowdRadius = 3.5f;  // enemies nearer the fighter than this count as a crowd
    int crowdSize = 2;         // this many make the circle's whirl worth casting
    float slamNear = 1.0f;     // a lone enemy this far ahead, or farther,
    float slamFar = 2.2f;      // and not farther than this, is in the slam's reach (1.7 ahead)
};

struct SkillChoice {
    DrawType type = DrawType::None;
    engine::Vec2 facing{0, 1};  // unit, world x, z: toward the enemy the cast is meant for
    int crowd = 0;              // fighting enemies within crowdRadius
};

// A crowd gets the circle; a lone enemy at the slam's distance the downward triangle, one nearer
// the triangle's uppercut (its volume round the body); an enemy farther off no skill (the
// strokes bring the fighter in first).
std::optional<SkillChoice> ChooseSkill(engine::Vec2 fighter, const std::vector<engine::Vec2>& enemies,
                                       const SkillTuning& tuning = {});

}  // namespace game
