// The player's grade (saved as "Grade") and the experience towards the next one (a big
// number saved under "CURRENT_EXP"). Posts GradeChange, CanGradeUp and ExpChange; handles
// AddExp. Main thread only.
#pragma once

#include <string_view>

#include "game/core/broadcast.h"
#include "game/core/singleton.h"
#include "game/data/big_number.h"

namespace game {

class GradeMgr : public Singleton<GradeMgr> {
public:
    static constexpr std::string_view GRADE = "Grade";
    static constexpr std::string_view CUR_EXP_NAME = "CURRENT_EXP";
    static constexpr double DefaultMaxExp = 100.0;  // experience needed at every grade
    static constexpr double GradeMaxExp = 100.0;    // more needed per grade

    // Loads the grade (default 1) and the experience (default 0), computes the next grade's
    // need, then registers the bus handler.
    void Init();
    void InitMsg();
    void ClearMsg();
    void Clear() { ClearMsg(); }
    void StartBattle() {}

    int CurGrade() const { return m_curGrade; }
    // Saves the grade, recomputes MaxExp and posts GradeChange [new - old, new].
    void CurGrade(int value);
    BigNumber& CurExp() { return m_curExp; }
    BigNumber& MaxExp() { return m_maxExp; }

    // MaxExp = GradeMaxExp * grade + DefaultMaxExp (grade 1 needs 200).
    void MaxExpCalculation();
    bool CanGradeUp();
    float GradeProgress();
    // With enough experience: experience back to 0 and one grade up.
    void TryGradeUp();

    // Adds nothing: posts CanGradeUp when the experience suffices, then ExpChange [progress].
    void OnAddExp(const Args& args);

private:
    int m_curGrade = 1;
    BigNumber m_curExp;
    BigNumber m_maxExp;
};

}  // namespace game
