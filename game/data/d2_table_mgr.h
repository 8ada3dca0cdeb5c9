// The reference-table parser: tab-separated text (line 1 free, line 2 the column names, line 3
// on the records) into rows, and rows into a map of typed records. Bad lines and cells are
// logged and skipped or defaulted; nothing here throws to its caller.
#pragma once

#include <concepts>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/enum_text.h"
#include "game/data/ref_base.h"
#include "game/data/text_asset.h"
#include "game/data/text_util.h"

namespace game {

// Rows in file order, each under its first cell exactly as written (unique in the table).
struct ParsedTable {
    std::vector<std::pair<std::string, RefRow>> rows;
};

// A record type R names itself with `static constexpr std::string_view kTypeName` ("RefShop").
template <class R>
concept RefRecordType = std::derived_from<R, RefBase> && std::default_initializable<R> && requires {
    { R::kTypeName } -> std::convertible_to<std::string_view>;
};

class D2TableMgr {
public:
    // No asset: an empty table. Otherwise the asset's text under the asset's name.
    static ParsedTable LoadTable(const TextAsset* asset, int fieldLine = 2, int contentLine = 3);
    static ParsedTable LoadTableByText(std::string_view tableName, std::string_view text, int fieldLine = 2,
                                       int contentLine = 3);

    // Fills map from the rows (a later record with the same key replaces the earlier one),
    // logs "LoadTable:<name> end !!! cnt:N" and returns true.
    template <class K, RefRecordType R>
    static bool LoadByTable(std::map<K, R>& map, const ParsedTable& table);

    // Builds one record from one row and stores it in map.
    template <class K, RefRecordType R>
    static void LoadGenericLineBySelf(std::map<K, R>& map, const RefRow& row, int line);

    // The record type's name without its first three letters, in lower case: RefShop -> shop.
    static std::string TableNameOf(std::string_view typeName);

private:
    template <class K>
    static K KeyFromText(const std::optional<std::string_view>& text);
    static void LogBadRecord(std::string_view error, const std::string& tableName, int rowCounter);
};

template <class K>
K D2TableMgr::KeyFromText(const std::optional<std::string_view>& text) {
    if constexpr (std::is_same_v<K, int>) {
        return text ? ParseInt(*text).value_or(0) : 0;
    } else if constexpr (std::is_same_v<K, std::string>) {
        return text ? std::string(*text) : std::string();
    } else if constexpr (engine::NamedEnum<K>) {
        const std::string_view name = text.value_or(std::string_view());
        if (auto value = engine::EnumFromName<K>(name)) return *value;
        throw std::invalid_argument("no " + std::string(engine::EnumText<K>::kName) + " value is named \"" +
                                    std::string(name) + "\"");
    } else {
        return K{};
    }
}

template <class K, RefRecordType R>
void D2TableMgr::LoadGenericLineBySelf(std::map<K, R>& map, const RefRow& row, int line) {
    R record;
    const auto keyCell = row.find(record.GetFirstKeyName());
    const std::optional<std::string_view> keyText =
        keyCell == row.end() ? std::nullopt : std::optional<std::string_view>(keyCell->second);
    K key = KeyFromText<K>(keyText);
    record.LoadByLine(row, line);
    RefBase::ClearData();
    map.insert_or_assign(std::move(key), std::move(record));
}

template <class K, RefRecordType R>
bool D2TableMgr::LoadByTable(std::map<K, R>& map, const ParsedTable& table) {
    const std::string tableName = TableNameOf(R::kTypeName);
    int rowCounter = 3;
    for (const auto& entry : table.rows) {
        try {
            LoadGenericLineBySelf(map, entry.second, rowCounter);
        } catch (const std::exception& e) {
            RefBase::ClearData();
            LogBadRecord(e.what(), tableName, rowCounter);
        }
        ++rowCounter;
    }
    engine::Log::Info("LoadTable:<" + tableName + "> end !!! cnt:" + std::to_string(map.size()));
    return true;
}

}  // namespace game
