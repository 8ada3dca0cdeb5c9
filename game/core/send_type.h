// The bus's message types. The numbers are the contract between posters and listeners.
#pragma once

#include <cstdint>
#include <string>

namespace game {

enum class SendType : int32_t {
    TimeUpdate = 1,
    LoadingProgress = 2,
    SignChane = 3,
    GradeChange = 4,
    ExpChange = 5,
    GoldChange = 6,
    ScoreChange = 7,
    RoleChange = 8,
    SignDayChange = 9,
    TryUnLockItem = 10,
    UnLockItemSuccess = 11,
    UseItemChange = 12,
    TaskComplete = 13,
    TaskValueChange = 14,
    AddExp = 15,
    CanGradeUp = 16,
    CtrlDown = 17,
    CtrlUp = 18,
    CtrlDrag = 19,
    CreatePlayerComplete = 20,
    EnemyDeath = 21,
    PlayerDeath = 22,
    RestartGame = 23,
    GameWin = 24,
    GameLoss = 25,
    AddLevel = 26,
    HideLine = 27,
    LevelCreateComplete = 28,
    LevelChange = 29,
    ClearComplete = 30,
    TryCreateBullet = 31,
    ShowNearEnemy = 32,
    HideNearEnemy = 33,
    TryShowNearEnemy = 34,
    PlayerATK = 35,
    EnemyATK = 36,
    TryCreatePlayerBullet = 37,
    PlayerMoveComplete = 38,
    BeforeBattleBonus = 39,
    CreateTrapCannonBullet = 40,
    SkillComplete = 41,
    SkillStart = 42,
    PlayerTrapATK = 43,
    GameStart = 44,
};

// The value's name, or its decimal text when it has none.
std::string SendTypeName(SendType type);

}  // namespace game
