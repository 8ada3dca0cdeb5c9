/*
 * Turns the text cells of one table row into typed values. LoadByLine copies the row into a static
 * shared by all record types, and the getters look cells up there by column name. A bad cell does
 * not stop the load: the getter falls back to 0, false or empty text.
 */
#include "game/data/ref_base.h"

#include "engine/core/log.h"
#include "game/data/text_util.h"

namespace game {

void RefBase::LoadByLine(const RefRow& row, int lineNumber) {
    lineValue = row;
    line = lineNumber;
}

void RefBase::ClearData() { lineValue.clear(); }

// The view points into lineValue, so it holds only until the next LoadByLine or ClearData.
std::optional<std::string_view> RefBase::Cell(std::string_view column) const {
    const auto it = lineValue.find(column);
    if (it != lineValue.end()) return std::string_view(it->second);
    LogBadCell(column, {});
    return std::nullopt;
}

void RefBase::LogBadCell(std::string_view column, std::string_view text) const {
    engine::Log::Error("表\"" + std::string(FullName()) + "\"：第" + std::to_string(line) + "行第" +
                       std::string(column) + "列数据填写错误: " + std::string(text));
}

void RefBase::LogBadEnum(std::string_view column, std::string_view enumName, std::string_view text) {
    engine::Log::Error("字段名" + std::string(column) + ":填写错误 " + std::string(enumName) + "枚举不存在" +
                       std::string(text) + "这个值, 将返回一个默认值");
}

int RefBase::GetInt(std::string_view column) const {
    const std::optional<std::string_view> cell = Cell(column);
    // Cell logs an absent column; text that does not parse becomes 0 with no log here.
    return cell ? ParseInt(*cell).value_or(0) : 0;
}

float RefBase::GetFloat(std::string_view column) const {
    const std::optional<std::string_view> cell = Cell(column);
    const std::optional<double> value = cell ? ParseDouble(*cell) : std::nullopt;
    // Beyond the float range the cell does not hold a float.
    if (!value || *value > 3.4028234663852886e38 || *value < -3.4028234663852886e38) return 0.0f;
    // 1e39 was turned away above, since casting a double beyond float's range is undefined.
    return static_cast<float>(*value);
}

bool RefBase::GetBool(std::string_view column) const {
    const std::optional<std::string_view> cell = Cell(column);
    if (!cell) return false;
    if (cell->empty() || EqualsIgnoreCase(*cell, "false")) return false;
    if (EqualsIgnoreCase(*cell, "true")) return true;
    // Any other text, even "1", is logged and read as false.
    LogBadCell(column, *cell);
    return false;
}

std::string RefBase::GetString(std::string_view column) const {
    return std::string(Cell(column).value_or(std::string_view()));
}

}  // namespace game
