/*
 * Turns tab-separated text into rows that map a column name to a trimmed cell. The text is cut
 * into numbered lines; the line numbered fieldLine sets the columns, and lines from contentLine on
 * become rows in file order. A bad line is logged and skipped, while a missing column line ends
 * the parse. The typed loading in the header takes these rows and reports a failed record through
 * LogBadRecord.
 */
#include "game/data/d2_table_mgr.h"

#include <set>

namespace game {
namespace {

// The pieces are views into text, so text must outlive them. Empty pieces are kept, which holds
// cells in their columns: "a", tab, tab, "b" gives three pieces, and empty text gives one.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    for (size_t pos = text.find(separator); pos != std::string_view::npos; pos = text.find(separator, start)) {
        pieces.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// Lines cut at line feeds; empty pieces are dropped before numbering from 1.
std::vector<std::string_view> NumberedLines(std::string_view text) {
    std::vector<std::string_view> lines = SplitAt(text, '\n');
    std::erase_if(lines, [](std::string_view l) { return l.empty(); });
    return lines;
}

RefRow BuildRow(const std::vector<std::string>& columns, const std::vector<std::string_view>& cells) {
    RefRow row;
    // Assigned in column order, so of two columns with one name the later wins.
    for (size_t i = 0; i < columns.size(); ++i)
        row[columns[i]] = i < cells.size() ? std::string(Trim(cells[i])) : std::string();
    return row;
}

}  // namespace

ParsedTable D2TableMgr::LoadTable(const TextAsset* asset, int fieldLine, int contentLine) {
    if (!asset) return {};
    return LoadTableByText(asset->name, asset->text, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view text, int fieldLine,
                                        int contentLine) {
    ParsedTable table;
    std::vector<std::string> columns;
    bool haveColumns = false;
    std::set<std::string, std::less<>> firstCells;
    const std::vector<std::string_view> lines = NumberedLines(text);
    for (size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        const std::string_view line = lines[index];
        // A line of blanks alone is skipped here but has already used up a number, unlike a
        // zero-length line, which NumberedLines removed.
        if (Trim(line).empty()) continue;
        if (number == fieldLine) {
            columns.clear();
            for (std::string_view name : SplitAt(line, '\t')) columns.emplace_back(Trim(name));
            haveColumns = true;
            continue;
        }
        if (number < contentLine) continue;
        // The columns must be known before the first record, so a fieldLine that lies after
        // contentLine ends here with no rows.
        if (!haveColumns) {
            engine::Log::Error("ParseTable fieldCnt null(fieldLine: " + std::to_string(fieldLine) +
                               "), name: " + std::string(tableName));
            return table;
        }
        const std::vector<std::string_view> cells = SplitAt(line, '\t');
        // A lone cell counts as a blank line only when the table has more columns; in a one-column
        // table it is a normal record.
        if (cells.size() <= 1 && cells.size() < columns.size()) {
            engine::Log::Error("这是一个空行,表:" + std::string(tableName) + " , 行:" + std::to_string(number));
            continue;
        }
        const std::string firstCell(cells[0]);
        // The first row with a given cell wins. The cell is compared untrimmed, so "7" and "7 "
        // both pass.
        if (!firstCells.insert(firstCell).second) {
            engine::Log::Error("duplicate first cell " + std::string(tableName) + " : 键:" + firstCell +
                               " , 行:" + std::to_string(number));
            continue;
        }
        table.rows.emplace_back(firstCell, BuildRow(columns, cells));
    }
    return table;
}

// A name of three characters or fewer gives an empty table name; only A to Z are lowered.
std::string D2TableMgr::TableNameOf(std::string_view typeName) {
    std::string name(typeName.size() > 3 ? typeName.substr(3) : std::string_view());
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

void D2TableMgr::LogBadRecord(std::string_view error, const std::string& tableName, int rowCounter) {
    engine::Log::Error(std::string(error));
    engine::Log::Error(tableName + "表第" + std::to_string(rowCounter) +
                       "行解析错误 字段填写错误或是枚举不存在或是存在空行");
}

}  // namespace game
