#include "game/progression/currency_mgr.h"

#include <string>

#include "game/core/send.h"

namespace game {

void CurrencyMgr::Init() { m_currentGold = BigNumber(std::string(CURRENT_NAME), 0); }

void CurrencyMgr::AddGold(BigNumber addGold) {
    BigNumber zero(0.0);
    if (!(addGold > zero)) return;
    m_currentGold.Add(addGold);
    GoldChange();
}

bool CurrencyMgr::MinusGold(BigNumber minusGold) {
    if (!IsCanMinusGold(minusGold)) return false;
    m_currentGold.Minus(minusGold);
    GoldChange();
    return true;
}

bool CurrencyMgr::IsCanMinusGold(BigNumber minusGold) { return !(minusGold > m_currentGold); }

void CurrencyMgr::GoldChange() { Send::SendMsg(SendType::GoldChange); }

}  // namespace game
