/*
 * Runs the reference table loader through a scheduler ticked by hand and compares its log line by
 * line. Init is a routine that loads the sign, shop and task tables one after another into each
 * record type's static cacheMap, while the units table waits for a separate request. pendings must
 * be back at 0 once loading ends, even for a missing table. Other tests check that the shipped
 * tables agree with each other and that a reset empties them.
 */
#include "game/data/ref_data_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/data/big_number.h"
#include "game/data/ref_shop.h"
#include "game/data/ref_sign.h"
#include "game/data/ref_task.h"
#include "game/data/ref_units.h"

namespace game {
namespace {

class RefDataMgrTest : public testing::Test {
protected:
    RefDataMgrTest() {
        // Whatever is not Info, warnings included, goes into errors, so an empty errors list means
        // a load without complaints.
        sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            (level == engine::LogLevel::Info ? infos : errors).emplace_back(text);
        });
    }
    // The sink captures this, so it must be removed before the fixture is gone.
    ~RefDataMgrTest() override { engine::Log::RemoveSink(sink); }

    // Ticks until the routine ends; returns the frames it took, or -1 past the limit.
    int RunToEnd(const engine::RoutineHandle& handle, int limit = 100) {
        for (int frame = 0; frame < limit; ++frame) {
            // The state is checked before each tick, so a routine that has already ended gives 0,
            // and a result of 0 or more means it finished.
            if (!handle.Running()) return frame;
            engine::Time::BeginFrame(0.02f);
            scheduler.Tick();
        }
        return -1;
    }

    engine::RoutineScheduler scheduler;
    int sink;
    std::vector<std::string> infos;
    std::vector<std::string> errors;
};

TEST_F(RefDataMgrTest, StartUpLoadsSignShopAndTaskInOrderAndLeavesUnitsEmpty) {
    RefDataMgr::Instance().InitBasic();
    engine::Routine init = RefDataMgr::Instance().Init();
    // A routine does nothing until the scheduler starts it, so not even the start line may be
    // logged yet.
    EXPECT_TRUE(infos.empty()) << "creating the routine ran it";
    const engine::RoutineHandle handle = scheduler.Start(std::move(init), "RefDataMgr.Init");
    const int frames = RunToEnd(handle);
    EXPECT_GE(frames, 3) << "each table is waited for on a frame of its own";
    const std::vector<std::string> expected = {
        "RefDataMgr Init Start!!!",       "LoadTable:<sign> end !!! cnt:7", "LoadTable:<shop> end !!! cnt:8",
        "LoadTable:<task> end !!! cnt:8", "RefDataMgr Init End!!!",
    };
    EXPECT_EQ(infos, expected);
    // The streamed errors.front() is evaluated when the check fails, and then the list is not
    // empty.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(RefDataMgr::pendings, 0);
    EXPECT_TRUE(RefUnits::cacheMap.empty());
    ASSERT_NE(RefSign::GetRef(7), nullptr);
    EXPECT_EQ(RefShop::GetRef(2)->UnLockType, UnLockType::Gold);
}

TEST_F(RefDataMgrTest, TheShippedTablesHoldAConsistentCalendarShopAndTaskList) {
    RunToEnd(scheduler.Start(RefDataMgr::Instance().Init()));
    for (int day = 1; day <= 7; ++day) {
        const RefSign* sign = RefSign::GetRef(day);
        ASSERT_NE(sign, nullptr) << "day " << day;
        EXPECT_GT(sign->RewardNum, 0);
    }
    EXPECT_EQ(RefSign::cacheMap.size(), 7u);
    for (const auto& [id, item] : RefShop::cacheMap) {
        EXPECT_EQ(id, item.ItemId);
        EXPECT_FALSE(item.Desc.empty());
        if (item.UnLockType == UnLockType::Task) {
            // The meaning of Param depends on the unlock type: for Task it is the id of a row in
            // the task table, for Gold it must be a positive number.
            EXPECT_NE(RefTask::GetRef(item.Param), nullptr) << id;
        }
        if (item.UnLockType == UnLockType::Gold) {
            EXPECT_GT(item.Param, 0) << id;
        }
    }
    for (const auto& [id, task] : RefTask::cacheMap) {
        EXPECT_NE(task.TaskType, TaskType::Nothing) << id;
        EXPECT_GT(task.Condition, 0) << id;
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(RefDataMgrTest, TheUnitsTableLoadsOnRequestAndNamesTheSuffixes) {
    // This form loads within the call, without a scheduler, and logs a start line that the routine
    // form leaves out.
    RefDataMgr::LoadGeneric(RefUnits::cacheMap);
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos[0], "LoadTable:<units> start ...");
    EXPECT_EQ(RefUnits::GetRef(0)->Part, "K");
    EXPECT_EQ(RefUnits::GetRef(1)->Part, "M");
    // The number text takes its suffix from the table just loaded: 2,500,000,000 is 2,500
    // millions, and row 1 holds M.
    EXPECT_EQ(BigNumber(2'500'000'000.0).ToString(), "2,500M");
}

// A record type whose table is not shipped.
class RefAbsent : public RefRecord<RefAbsent> {
public:
    // The table name comes from this text without the Ref prefix and in lower case, hence
    // refdata/absent in the messages below.
    static constexpr std::string_view kTypeName = "RefAbsent";
    static constexpr std::string_view kFullName = "game::RefAbsent";
};

TEST_F(RefDataMgrTest, AMissingTableIsLoggedAndItsLoadStillEnds) {
    const engine::RoutineHandle handle = scheduler.Start(RefDataMgr::Co_LoadGeneric(RefAbsent::cacheMap));
    EXPECT_GE(RunToEnd(handle), 0);
    EXPECT_EQ(errors, std::vector<std::string>{"Failed Load_RefData from refdata/absent"});
    // The end line appears even with no rows, so its count is what tells a failed load from a good
    // one.
    EXPECT_EQ(infos, std::vector<std::string>{"LoadTable:<absent> end !!! cnt:0"});
    EXPECT_EQ(RefDataMgr::pendings, 0);
}

TEST_F(RefDataMgrTest, ResettingTheLoaderEmptiesItsTables) {
    RunToEnd(scheduler.Start(RefDataMgr::Instance().Init()));
    // Makes sure there is something to lose; without it the checks after the reset could pass on
    // tables that had not been filled.
    ASSERT_FALSE(RefShop::cacheMap.empty());
    // The maps are static members of the record types, so they would outlive the loader object if
    // its reset did not clear them.
    engine::Singletons::ResetAll();
    EXPECT_TRUE(RefShop::cacheMap.empty());
    EXPECT_TRUE(RefSign::cacheMap.empty());
    EXPECT_TRUE(RefTask::cacheMap.empty());
}

}  // namespace
}  // namespace game
