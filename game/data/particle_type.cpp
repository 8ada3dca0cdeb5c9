/*
 * Turns an effect value into text; an unlisted value such as 42 gives "42".
 */
#include "game/data/particle_type.h"

namespace game {

std::string ToString(ParticleType type) {
    std::string_view name = engine::EnumName(type);
    return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

}  // namespace game
