/*
 * Turns a message type into text by using its number as the index into a name table.
 */
#include "game/core/send_type.h"

#include <array>

namespace game {

std::string SendTypeName(SendType type) {
    // The order must follow the enum's numbers: index 23 is "RestartGame". Slot 0 is null because
    // the numbers start at 1, so 44 names need 45 slots. Raise the size only together with a new
    // name, or the last slot would be null.
    static constexpr std::array<const char*, 45> kNames = {
        nullptr, "TimeUpdate", "LoadingProgress", "SignChane", "GradeChange", "ExpChange", "GoldChange",
        "ScoreChange", "RoleChange", "SignDayChange", "TryUnLockItem", "UnLockItemSuccess", "UseItemChange",
        "TaskComplete", "TaskValueChange", "AddExp", "CanGradeUp", "CtrlDown", "CtrlUp", "CtrlDrag",
        "CreatePlayerComplete", "EnemyDeath", "PlayerDeath", "RestartGame", "GameWin", "GameLoss", "AddLevel",
        "HideLine", "LevelCreateComplete", "LevelChange", "ClearComplete", "TryCreateBullet", "ShowNearEnemy",
        "HideNearEnemy", "TryShowNearEnemy", "PlayerATK", "EnemyATK", "TryCreatePlayerBullet",
        "PlayerMoveComplete", "BeforeBattleBonus", "CreateTrapCannonBullet", "SkillComplete", "SkillStart",
        "PlayerTrapATK", "GameStart"};
    auto v = static_cast<int32_t>(type);
    // Numbers without a name, such as 0 or 45, come back as digits.
    if (v >= 1 && v < static_cast<int32_t>(kNames.size())) return kNames[static_cast<size_t>(v)];
    return std::to_string(v);
}

}  // namespace game
