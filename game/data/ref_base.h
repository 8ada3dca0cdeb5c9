// The base of every reference-table record: typed readers for the cells of the row being
// loaded. Main thread only; loading is not reentrant, the row being read is one static.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/enum_text.h"
#include "game/data/text_util.h"

namespace game {

// One parsed row: column name -> trimmed cell text, holding every column of the field line.
using RefRow = std::map<std::string, std::string, std::less<>>;

class RefBase {
public:
    virtual ~RefBase() = default;

    // The column that holds the record's key.
    virtual std::string GetFirstKeyName() const { return "refbase"; }
    // Makes row the row being read and line the record's row counter; derived records then
    // read their fields.
    virtual void LoadByLine(const RefRow& row, int line);
    // Forgets the row being read.
    static void ClearData();

    int line = 0;  // row counter when loaded; only for error texts

protected:
    int GetInt(std::string_view column) const;
    float GetFloat(std::string_view column) const;
    bool GetBool(std::string_view column) const;
    std::string GetString(std::string_view column) const;
    template <engine::NamedEnum E>
    E GetEnum(std::string_view column) const;

    // The record type's qualified name, as error texts show it.
    virtual std::string_view FullName() const { return "game::RefBase"; }

    static inline RefRow lineValue;

private:
    // The cell, or none after logging that the column is absent.
    std::optional<std::string_view> Cell(std::string_view column) const;
    void LogBadCell(std::string_view column, std::string_view text) const;
    static void LogBadEnum(std::string_view column, std::string_view enumName, std::string_view text);
};

template <engine::NamedEnum E>
E RefBase::GetEnum(std::string_view column) const {
    const std::optional<std::string_view> cell = Cell(column);
    const std::string_view text = cell.value_or(std::string_view());
    if (cell && text.empty()) return static_cast<E>(0);
    if (cell) {
        if (auto byName = engine::EnumFromName<E>(text)) return *byName;
        // Only a number that some value carries: others would pass unnamed values on.
        if (auto number = ParseInt(text))
            if (auto byNumber = engine::EnumFromNumber<E>(*number)) return *byNumber;
    }
    LogBadEnum(column, engine::EnumText<E>::kName, text);
    return static_cast<E>(0);
}

}  // namespace game
