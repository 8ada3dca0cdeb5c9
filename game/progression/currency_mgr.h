// The coin balance, saved as a big number under "CURRENT_NAME". Posts GoldChange after every
// change. Main thread only.
#pragma once

#include <string_view>

#include "game/core/singleton.h"
#include "game/data/big_number.h"

namespace game {

class CurrencyMgr : public Singleton<CurrencyMgr> {
public:
    static constexpr std::string_view CURRENT_NAME = "CURRENT_NAME";

    // Binds the balance to its save name, which loads it (default 0).
    void Init();
    void InitMsg() {}
    void ClearMsg() {}
    void Clear() {}

    // Adds an amount greater than 0; anything else changes and posts nothing.
    void AddGold(BigNumber addGold);
    // Spends the amount when the balance covers it; otherwise changes nothing.
    bool MinusGold(BigNumber minusGold);
    // True when minusGold is not greater than the balance.
    bool IsCanMinusGold(BigNumber minusGold);
    // Posts SendType::GoldChange with no arguments.
    void GoldChange();

    BigNumber& CurrentGold() { return m_currentGold; }

private:
    BigNumber m_currentGold;
};

}  // namespace game
