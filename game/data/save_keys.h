// The one catalogue of every key the game reads or writes in the key-value store, with its
// kind and default. Keys are case-sensitive.
#pragma once

#include <string>
#include <string_view>

namespace game {

struct IntSaveKey {
    std::string_view key;
    int defaultValue;
};

struct BoolSaveKey {
    std::string_view key;
    bool defaultValue;
};

namespace SaveKeys {

// Written when a level is won, read at start-up by the level manager.
inline constexpr IntSaveKey LEVEL{"LEVEL", 1};         // arena to play next, 1 to 30, then 5 on
inline constexpr IntSaveKey LOG_LEVEL{"LogLevel", 1};  // level counter shown and reported

// Coins and experience are big numbers saved under two keys each, "NUMBER_KEY" + name (the
// mantissa as text, default the text of 0) and "UNITS_KEY" + name (int, default 0); see
// BigNumber. The names are CurrencyMgr::CURRENT_NAME and GradeMgr::CUR_EXP_NAME.

inline constexpr IntSaveKey GRADE{"Grade", 1};
inline constexpr BoolSaveKey OPEN_MUSIC{"OpenMusic", true};    // sounds play only when on
inline constexpr BoolSaveKey OPEN_VIRATE{"OpenVirate", true};  // vibration switch

// Shop, sign-in, task and score keys.
inline constexpr IntSaveKey USE_ITEM_ID{"UseItemID", 0};
inline constexpr std::string_view UNLOCK_ITEM_ID = "UnLockItemId";  // + item id: bool, false
inline constexpr std::string_view NEW_ITEM_ID = "NewItemId";        // + item id: bool, never written
inline constexpr std::string_view TASK_COMPLETE = "TaskComplete";   // + task id: bool, false
// Task progress lives under the name of its TaskType value ("SignInDay", "GradeNum",
// "BestScore", "GameTimes", "ReliveTimes"): int, default 0.
inline constexpr IntSaveKey SIGN_IN_DAY{"SignInDay", 0};
inline constexpr IntSaveKey BEST_SCORE{"BestScore", 0};
inline constexpr std::string_view LAST_SIGNED_TIME = "LastSignedTime";  // date-time text

}  // namespace SaveKeys

// A fixed prefix and a number in decimal, without separator: ("TaskComplete", 3) -> "TaskComplete3".
std::string KeyWithId(std::string_view prefix, int id);

// The default of "LastSignedTime": yesterday at local midnight, as "yyyy-MM-dd HH:mm:ss".
std::string LastSignedTimeDefault();

}  // namespace game
