// A task: the progress counter it watches and the value that completes it. Table
// "refdata/task", keyed by TaskId.
#pragma once

#include "game/data/ref_record.h"

namespace game {

// Each value's name is also the save key of its progress counter.
enum class TaskType { Nothing = 0, SignInDay = 1, GradeNum = 2, BestScore = 3, GameTimes = 4, ReliveTimes = 5 };

}  // namespace game

template <>
struct engine::EnumText<game::TaskType> {
    static constexpr std::string_view kName = "TaskType";
    static constexpr std::array<std::pair<game::TaskType, std::string_view>, 6> kValues{{
        {game::TaskType::Nothing, "Nothing"},
        {game::TaskType::SignInDay, "SignInDay"},
        {game::TaskType::GradeNum, "GradeNum"},
        {game::TaskType::BestScore, "BestScore"},
        {game::TaskType::GameTimes, "GameTimes"},
        {game::TaskType::ReliveTimes, "ReliveTimes"},
    }};
};

namespace game {

class RefTask : public RefRecord<RefTask> {
public:
    static constexpr std::string_view kTypeName = "RefTask";
    static constexpr std::string_view kFullName = "game::RefTask";

    std::string GetFirstKeyName() const override { return "TaskId"; }
    void LoadByLine(const RefRow& row, int line) override;

    int TaskId = 0;
    game::TaskType TaskType = game::TaskType::Nothing;
    int Condition = 0;  // progress value at which the task is complete
};

}  // namespace game
