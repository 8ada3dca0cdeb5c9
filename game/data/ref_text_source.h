// Where the reference tables' text comes from: "refdata/" + table name under the content root.
// Synchronous: the callback runs before the call returns, with the asset or with none.
#pragma once

#include <functional>
#include <string_view>

#include "game/data/text_asset.h"

namespace game {

// Logs "Failed Load_RefData from refdata/<name>" when the table is missing or unreadable.
void LoadRefDataText(std::string_view tableName, const std::function<void(const TextAsset*)>& done);

}  // namespace game
