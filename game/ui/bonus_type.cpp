#include "game/ui/bonus_type.h"

#include "engine/core/any_json.h"

namespace game {

std::string BonusTypeName(BonusType type) {
    switch (type) {
        case BonusType::None: return "None";
        case BonusType::Invulnerability: return "Invulnerability";
        case BonusType::IncreasingGloves: return "IncreasingGloves";
        case BonusType::RandomWeapon: return "RandomWeapon";
    }
    return std::to_string(static_cast<int32_t>(type));
}

std::string BonusStateName(BonusState state) {
    switch (state) {
        case BonusState::None: return "None";
        case BonusState::Use: return "Use";
        case BonusState::NotUse: return "NotUse";
    }
    return std::to_string(static_cast<int32_t>(state));
}

// Bus arguments of this type show in the trace by name.
[[maybe_unused]] static const bool kBonusTypeJson = [] {
    engine::AnyJson::Register<BonusType>([](const BonusType& t) { return nlohmann::json(BonusTypeName(t)); });
    return true;
}();

}  // namespace game
