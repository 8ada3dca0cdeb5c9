#include "game/ui/bonus_type.h"

#include "engine/core/any_json.h"

namespace game {

std::string BonusTypeName(BonusType type) { return engine::EnumNameOrNumber(type); }

std::string BonusStateName(BonusState state) { return engine::EnumNameOrNumber(state); }

// Bus arguments of this type show in the trace by name.
[[maybe_unused]] static const bool kBonusTypeJson = [] {
    engine::AnyJson::Register<BonusType>([](const BonusType& t) { return nlohmann::json(BonusTypeName(t)); });
    return true;
}();

}  // namespace game
