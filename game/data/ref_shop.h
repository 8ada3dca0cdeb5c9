// A shop item: how it is unlocked and what that costs. Table "refdata/shop", keyed by ItemId.
#pragma once

#include <string>

#include "game/data/ref_record.h"

namespace game {

enum class UnLockType { None = 0, Gold = 1, Task = 2 };

}  // namespace game

template <>
struct engine::EnumText<game::UnLockType> {
    static constexpr std::string_view kName = "UnLockType";
    static constexpr std::array<std::pair<game::UnLockType, std::string_view>, 3> kValues{{
        {game::UnLockType::None, "None"},
        {game::UnLockType::Gold, "Gold"},
        {game::UnLockType::Task, "Task"},
    }};
};

namespace game {

class RefShop : public RefRecord<RefShop> {
public:
    static constexpr std::string_view kTypeName = "RefShop";
    static constexpr std::string_view kFullName = "game::RefShop";

    std::string GetFirstKeyName() const override { return "ItemId"; }
    void LoadByLine(const RefRow& row, int line) override;

    int ItemId = 0;
    game::UnLockType UnLockType = game::UnLockType::None;
    int Param = 0;  // price in coins for Gold, id of the task to complete for Task
    std::string Desc;
};

}  // namespace game
