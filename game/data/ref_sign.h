// A day of the sign-in calendar and its reward. Table "refdata/sign", keyed by Day.
#pragma once

#include "game/data/ref_record.h"

namespace game {

enum class RewardType { Coin = 0, Item = 1 };

}  // namespace game

template <>
struct engine::EnumText<game::RewardType> {
    static constexpr std::string_view kName = "RewardType";
    static constexpr std::array<std::pair<game::RewardType, std::string_view>, 2> kValues{{
        {game::RewardType::Coin, "Coin"},
        {game::RewardType::Item, "Item"},
    }};
};

namespace game {

class RefSign : public RefRecord<RefSign> {
public:
    static constexpr std::string_view kTypeName = "RefSign";
    static constexpr std::string_view kFullName = "game::RefSign";

    std::string GetFirstKeyName() const override { return "Day"; }
    void LoadByLine(const RefRow& row, int line) override;

    int Day = 0;
    game::RewardType RewardType = game::RewardType::Coin;
    int RewardNum = 0;  // coins, or the shop item id for Item
};

}  // namespace game
