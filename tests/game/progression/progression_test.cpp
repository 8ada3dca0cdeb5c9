/*
 * Checks the gold balance and the player's grade and experience in memory, in LocalSave and in the
 * messages posted. A test first seeds LocalSave if it needs a starting value, then calls Init,
 * which loads the manager from it. The recorder is created after Init and before the action, so it
 * holds only what the action posts. The managers are shared singletons, and tests that seed
 * nothing expect zero gold or grade 1, so they depend on starting with an empty save.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "game/core/send.h"
#include "game/data/local_save.h"
#include "game/progression/currency_mgr.h"
#include "game/progression/grade_mgr.h"

namespace game {
namespace {

// Records every post of the types it listens to, with the arguments as text.
struct Posts {
    // Registers with this object's own address, so a recorder must stay where it was built and not
    // be copied or moved.
    explicit Posts(std::vector<SendType> types) : types_(std::move(types)) {
        for (SendType t : types_) Send::RegisterMsg(t, Listen(this, &Posts::OnMsg));
    }
    // Removes each handler by building the same object and method pair again. Without this, Send
    // would keep calling into a destroyed local after the test ends.
    ~Posts() {
        for (SendType t : types_) Send::UnregisterMsg(t, Listen(this, &Posts::OnMsg));
    }
    // Each argument is followed by a space and floats get six decimals, so (1, 2) reads "1 2 " and
    // 0.25f reads "0.250000 ". A message without arguments is recorded as an empty string. The
    // pointer form of any_cast returns null on another type instead of throwing, which lets the
    // types be tried in turn.
    void OnMsg(const Args& args) {
        std::string text;
        for (const auto& a : args) {
            if (const int* i = std::any_cast<int>(&a)) text += std::to_string(*i) + " ";
            else if (const float* f = std::any_cast<float>(&a)) text += std::to_string(*f) + " ";
            else text += "? ";
        }
        seen.push_back(text);
    }
    std::vector<SendType> types_;
    std::vector<std::string> seen;
};

// The balance is saved as two keys, the number as text and its unit as an int, and both are loaded
// as they stand.
TEST(CurrencyMgr, InitLoadsTheSavedBalance) {
    LocalSave::SetString("NUMBER_KEYCURRENT_NAME", "2500.5");
    LocalSave::SetInt("UNITS_KEYCURRENT_NAME", 1);
    CurrencyMgr::Instance().Init();
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold().Number(), 2500.5);
    EXPECT_EQ(CurrencyMgr::Instance().CurrentGold().Units(), 1);
}

TEST(CurrencyMgr, AddingNothingOrLessChangesAndPostsNothing) {
    CurrencyMgr& mgr = CurrencyMgr::Instance();
    mgr.Init();
    Posts posts({SendType::GoldChange});
    mgr.AddGold(BigNumber(0));
    mgr.AddGold(BigNumber(-5));
    EXPECT_EQ(mgr.CurrentGold().Number(), 0);
    EXPECT_TRUE(posts.seen.empty());
    // The missing key shows that the call returned before saving, not that it saved an unchanged
    // balance.
    EXPECT_FALSE(LocalSave::HasKey("NUMBER_KEYCURRENT_NAME"));
}

TEST(CurrencyMgr, AddingSavesThenPostsGoldChange) {
    CurrencyMgr& mgr = CurrencyMgr::Instance();
    mgr.Init();
    Posts posts({SendType::GoldChange});
    mgr.AddGold(BigNumber(1'500'000));
    // Exactly one message, carrying no arguments; listeners have to read the new balance from the
    // manager.
    EXPECT_EQ(posts.seen, std::vector<std::string>{""});
    // 1,500,000 is held as 1500 with unit 1, one division by 1000.
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYCURRENT_NAME"), "1500");
    EXPECT_EQ(LocalSave::GetInt("UNITS_KEYCURRENT_NAME"), 1);
}

// An amount equal to the balance can be spent. A refused spend returns false and leaves the
// balance unchanged with nothing posted.
TEST(CurrencyMgr, SpendingTheWholeBalanceWorksAndOneMoreDoesNot) {
    CurrencyMgr& mgr = CurrencyMgr::Instance();
    mgr.Init();
    mgr.AddGold(BigNumber(300));
    Posts posts({SendType::GoldChange});
    EXPECT_FALSE(mgr.IsCanMinusGold(BigNumber(301)));
    EXPECT_FALSE(mgr.MinusGold(BigNumber(301)));
    EXPECT_EQ(mgr.CurrentGold().Number(), 300);
    EXPECT_TRUE(posts.seen.empty());
    EXPECT_TRUE(mgr.MinusGold(BigNumber(300)));
    EXPECT_EQ(mgr.CurrentGold().Number(), 0);
    EXPECT_EQ(posts.seen.size(), 1u);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYCURRENT_NAME"), "0");
}

TEST(CurrencyMgr, SpendingAcrossUnits) {
    CurrencyMgr& mgr = CurrencyMgr::Instance();
    mgr.Init();
    mgr.AddGold(BigNumber(2'000'000));
    EXPECT_TRUE(mgr.MinusGold(BigNumber(1500)));
    // The balance is 2000 in unit 1, where 1500 counts as 1.5, leaving 1998.5.
    EXPECT_DOUBLE_EQ(mgr.CurrentGold().Number(), 1998.5);
    EXPECT_EQ(mgr.CurrentGold().Units(), 1);
    EXPECT_FALSE(mgr.MinusGold(BigNumber(3'000'000)));
}

// The needs expected in these tests follow 100 * (grade + 1): 200 at grade 1, 300 at grade 2 and
// 500 at grade 4.
TEST(GradeMgr, AFreshPlayerIsGradeOneNeeding200) {
    GradeMgr& mgr = GradeMgr::Instance();
    mgr.Init();
    EXPECT_EQ(mgr.CurGrade(), 1);
    EXPECT_EQ(mgr.MaxExp().Number(), 200);
    EXPECT_EQ(mgr.CurExp().Number(), 0);
    EXPECT_FALSE(mgr.CanGradeUp());
}

TEST(GradeMgr, GradingUpResetsExperienceSavesAndPosts) {
    // Exactly the amount grade 1 needs, so reaching the limit is enough to grade up.
    LocalSave::SetString("NUMBER_KEYCURRENT_EXP", "200");
    GradeMgr& mgr = GradeMgr::Instance();
    mgr.Init();
    Posts posts({SendType::GradeChange});
    EXPECT_TRUE(mgr.CanGradeUp());
    mgr.TryGradeUp();
    EXPECT_EQ(mgr.CurGrade(), 2);
    EXPECT_EQ(mgr.CurExp().Number(), 0);
    EXPECT_EQ(LocalSave::GetInt("Grade"), 2);
    EXPECT_EQ(LocalSave::GetString("NUMBER_KEYCURRENT_EXP"), "0");
    // The arguments are the change in grade, then the new grade.
    EXPECT_EQ(posts.seen, std::vector<std::string>{"1 2 "});
    EXPECT_EQ(mgr.MaxExp().Number(), 300);
    mgr.TryGradeUp();
    EXPECT_EQ(mgr.CurGrade(), 2) << "no experience, no grade";
}

TEST(GradeMgr, SettingTheGradePostsTheDifference) {
    LocalSave::SetInt("Grade", 4);
    GradeMgr& mgr = GradeMgr::Instance();
    mgr.Init();
    EXPECT_EQ(mgr.MaxExp().Number(), 500);
    Posts posts({SendType::GradeChange});
    mgr.CurGrade(2);
    // Going from 4 to 2 posts 2 - 4 = -2 first; the experience needed follows the new grade at
    // once.
    EXPECT_EQ(posts.seen, std::vector<std::string>{"-2 2 "});
    EXPECT_EQ(mgr.MaxExp().Number(), 300);
}

TEST(GradeMgr, AddExpPostsCanGradeUpWhenDueThenTheProgress) {
    LocalSave::SetString("NUMBER_KEYCURRENT_EXP", "50");
    GradeMgr& mgr = GradeMgr::Instance();
    mgr.Init();
    Posts posts({SendType::CanGradeUp, SendType::ExpChange});
    Send::SendMsg(SendType::AddExp);
    // 50 / 200 = 0.25 is short of a full grade, so only the progress is posted.
    EXPECT_EQ(posts.seen, std::vector<std::string>{"0.250000 "});
    EXPECT_FLOAT_EQ(mgr.GradeProgress(), 0.25f);
    EXPECT_EQ(mgr.CurExp().Number(), 50) << "the handler adds no experience";

    // Changes the manager's own value through the returned reference.
    mgr.CurExp().SetNumber(250);
    posts.seen.clear();
    Send::SendMsg(SendType::AddExp, Args{5});
    // The empty text is CanGradeUp, posted before the progress. 250 / 200 = 1.25 shows that
    // progress is not capped at 1 and that the 5 passed along is not added.
    EXPECT_EQ(posts.seen, (std::vector<std::string>{"", "1.250000 "}));
}

TEST(GradeMgr, ClearRemovesTheHandler) {
    GradeMgr& mgr = GradeMgr::Instance();
    mgr.Init();
    mgr.Clear();
    Posts posts({SendType::ExpChange});
    // With the handler still registered, this would post ExpChange even though no experience was
    // added.
    Send::SendMsg(SendType::AddExp);
    EXPECT_TRUE(posts.seen.empty());
}

}  // namespace
}  // namespace game
