#include "game/progression/grade_mgr.h"

#include <string>

#include "game/core/send.h"
#include "game/data/local_save.h"

namespace game {

void GradeMgr::Init() {
    m_maxExp = BigNumber(0.0);
    m_curGrade = LocalSave::GetInt(GRADE, SaveKeys::GRADE.defaultValue);
    m_curExp = BigNumber(std::string(CUR_EXP_NAME), 0);
    MaxExpCalculation();
    InitMsg();
}

void GradeMgr::InitMsg() { Send::RegisterMsg(SendType::AddExp, Listen(this, &GradeMgr::OnAddExp)); }

void GradeMgr::ClearMsg() { Send::UnregisterMsg(SendType::AddExp, Listen(this, &GradeMgr::OnAddExp)); }

void GradeMgr::CurGrade(int value) {
    const int old = m_curGrade;
    m_curGrade = value;
    LocalSave::SetInt(GRADE, value);
    MaxExpCalculation();
    Send::SendMsg(SendType::GradeChange, Args{value - old, value});
}

void GradeMgr::MaxExpCalculation() { m_maxExp = BigNumber(GradeMaxExp * m_curGrade + DefaultMaxExp); }

bool GradeMgr::CanGradeUp() { return m_curExp >= m_maxExp; }

float GradeMgr::GradeProgress() { return static_cast<float>(m_curExp / m_maxExp); }

void GradeMgr::TryGradeUp() {
    if (!(m_curExp >= m_maxExp)) return;
    m_curExp.ResetBigNum(0);
    CurGrade(m_curGrade + 1);
}

void GradeMgr::OnAddExp(const Args&) {
    if (m_curExp >= m_maxExp) Send::SendMsg(SendType::CanGradeUp);
    Send::SendMsg(SendType::ExpChange, Args{GradeProgress()});
}

}  // namespace game
