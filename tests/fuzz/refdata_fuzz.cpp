// Feeds arbitrary bytes to the reference-table parser and fills every record type from the
// result. The first byte picks the field and content lines so that odd layouts are reached.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "game/data/d2_table_mgr.h"
#include "game/data/ref_shop.h"
#include "game/data/ref_sign.h"
#include "game/data/ref_task.h"
#include "game/data/ref_units.h"

namespace {

// Keys the task table by its enumeration column, the one key kind that can fail.
struct RefTaskByType : game::RefTask {
    std::string GetFirstKeyName() const override { return "TaskType"; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::Log::SetStderr(false), true);
    (void)quiet;
    if (size == 0) return 0;
    const int fieldLine = 1 + data[0] % 4;
    const int contentLine = 1 + (data[0] / 4) % 5;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const game::ParsedTable table = game::D2TableMgr::LoadTableByText("fuzz", text, fieldLine, contentLine);
    const game::ParsedTable standard = game::D2TableMgr::LoadTableByText("fuzz", text);
    std::map<int, game::RefShop> shops;
    std::map<int, game::RefSign> signs;
    std::map<std::string, game::RefTask> tasks;
    std::map<game::TaskType, RefTaskByType> tasksByType;
    std::map<int, game::RefUnits> units;
    game::D2TableMgr::LoadByTable(shops, table);
    game::D2TableMgr::LoadByTable(signs, standard);
    game::D2TableMgr::LoadByTable(tasks, table);
    game::D2TableMgr::LoadByTable(tasksByType, standard);
    game::D2TableMgr::LoadByTable(units, standard);
    if (shops.size() > table.rows.size() || units.size() > standard.rows.size()) __builtin_trap();
    return 0;
}
