/*
 * Copies a row's cells into the typed fields of its record. Each override calls the base first,
 * because the getters read the static row it sets; otherwise they would see the row loaded before.
 */
#include "game/data/ref_shop.h"
#include "game/data/ref_sign.h"
#include "game/data/ref_task.h"
#include "game/data/ref_units.h"

namespace game {

void RefShop::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    ItemId = GetInt("ItemId");
    // The field hides the enum of the same name here, hence game::.
    UnLockType = GetEnum<game::UnLockType>("UnLockType");
    Param = GetInt("Param");
    Desc = GetString("Desc");
}

void RefSign::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    Day = GetInt("Day");
    // An empty cell gives Coin silently; an unknown name gives Coin and is logged.
    RewardType = GetEnum<game::RewardType>("RewardType");
    RewardNum = GetInt("RewardNum");
}

void RefTask::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    TaskId = GetInt("TaskId");
    TaskType = GetEnum<game::TaskType>("TaskType");
    Condition = GetInt("Condition");
}

void RefUnits::LoadByLine(const RefRow& row, int lineNumber) {
    RefBase::LoadByLine(row, lineNumber);
    UnitsID = GetInt("UnitsID");
    Part = GetString("Part");
}

}  // namespace game
