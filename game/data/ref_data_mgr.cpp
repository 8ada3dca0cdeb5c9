#include "game/data/ref_data_mgr.h"

#include <vector>

#include "game/data/ref_shop.h"
#include "game/data/ref_sign.h"
#include "game/data/ref_task.h"
#include "game/data/ref_units.h"

namespace game {

RefDataMgr::~RefDataMgr() {
    RefSign::cacheMap.clear();
    RefShop::cacheMap.clear();
    RefTask::cacheMap.clear();
    RefUnits::cacheMap.clear();
}

engine::Routine RefDataMgr::Init() {
    engine::Log::Info("RefDataMgr Init Start!!!");
    std::vector<engine::Routine> loads;
    loads.push_back(Co_LoadGeneric(RefSign::cacheMap));
    loads.push_back(Co_LoadGeneric(RefShop::cacheMap));
    loads.push_back(Co_LoadGeneric(RefTask::cacheMap));
    // Awaiting a routine starts it on this routine's host and resumes here once it has ended.
    for (engine::Routine& load : loads) co_await std::move(load);
    engine::Log::Info("RefDataMgr Init End!!!");
}

}  // namespace game
