// The suffix of a big number's units ("K" for thousands). Table "refdata/units", keyed by
// UnitsID = units exponent minus one. Start-up does not load it.
#pragma once

#include <string>

#include "game/data/ref_record.h"

namespace game {

class RefUnits : public RefRecord<RefUnits> {
public:
    static constexpr std::string_view kTypeName = "RefUnits";
    static constexpr std::string_view kFullName = "game::RefUnits";

    std::string GetFirstKeyName() const override { return "UnitsID"; }
    void LoadByLine(const RefRow& row, int line) override;

    int UnitsID = 0;
    std::string Part;
};

}  // namespace game
