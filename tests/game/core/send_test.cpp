/*
 * Checks how Send delivers messages: handlers registered for a SendType run inside SendMsg, in
 * registration order, and leave their marks in one shared list. The fixture clears that list
 * before each test, and the tests read the order of calls from it. The helper types cover plain
 * listeners, one that alters the registrations during a post and one that posts again from inside
 * a handler. The last two tests cover typed message arguments and the fixed numbers of the message
 * types.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/send.h"

namespace game {
namespace {

std::vector<std::string> calls;

struct Listener {
    std::string name;
    void OnA(const Args&) { calls.push_back(name + ".A"); }
    void OnB(const Args&) { calls.push_back(name + ".B"); }
    // Leaves no mark, so an empty list proves that no later handler ran either.
    void OnThrow(const Args&) { throw std::runtime_error("handler failed"); }
};

class SendTest : public testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    Listener x{"x"}, y{"y"};
};

TEST_F(SendTest, PostWithoutListenersDoesNothing) {
    EXPECT_NO_THROW(Send::SendMsg(SendType::HideNearEnemy));
    EXPECT_NO_THROW(Send::UnregisterMsg(SendType::GameWin, Listen(&x, &Listener::OnA)));
    EXPECT_TRUE(calls.empty());
}

TEST_F(SendTest, EqualListenersRegisterOnceAndAFreshOneRemovesIt) {
    Send::RegisterMsg(SendType::GameWin, Listen(&x, &Listener::OnA));
    // Listen is called afresh here and at removal, so a match has to rest on the object and the
    // method, not on one stored value.
    Send::RegisterMsg(SendType::GameWin, Listen(&x, &Listener::OnA));
    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(calls, std::vector<std::string>{"x.A"});
    Send::UnregisterMsg(SendType::GameWin, Listen(&x, &Listener::OnA));
    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(SendTest, SameMethodOnTwoObjectsAndTwoMethodsOnOneAreDistinct) {
    Send::RegisterMsg(SendType::GameWin, Listen(&x, &Listener::OnA));
    Send::RegisterMsg(SendType::GameWin, Listen(&y, &Listener::OnA));
    Send::RegisterMsg(SendType::GameWin, Listen(&x, &Listener::OnB));
    Send::SendMsg(SendType::GameWin);
    std::vector<std::string> want = {"x.A", "y.A", "x.B"};
    EXPECT_EQ(calls, want);
}

// Alters the registrations for GameWin while a GameWin post is being delivered; registerNew picks
// between adding OnB and removing OnA.
struct Mutator {
    Listener* other;
    bool registerNew = false;
    void OnPost(const Args&) {
        calls.push_back("m");
        if (registerNew) Send::RegisterMsg(SendType::GameWin, Listen(other, &Listener::OnB));
        else Send::UnregisterMsg(SendType::GameWin, Listen(other, &Listener::OnA));
    }
};

TEST_F(SendTest, ListenerAddedDuringDispatchWaitsForTheNextPost) {
    Mutator m{&y, true};
    Send::RegisterMsg(SendType::GameWin, Listen(&m, &Mutator::OnPost));
    Send::SendMsg(SendType::GameWin);
    EXPECT_EQ(calls, std::vector<std::string>{"m"});
    // The mutator registers y.B a second time here, which adds nothing; y.B runs because of the
    // registration made in the first post.
    Send::SendMsg(SendType::GameWin);
    std::vector<std::string> want = {"m", "m", "y.B"};
    EXPECT_EQ(calls, want);
}

TEST_F(SendTest, ListenerRemovedDuringDispatchStillRunsInThatDispatchOnly) {
    Mutator m{&y, false};
    Send::RegisterMsg(SendType::GameWin, Listen(&m, &Mutator::OnPost));
    Send::RegisterMsg(SendType::GameWin, Listen(&y, &Listener::OnA));
    // A post works on the listeners it started with: y.A still runs in the first post and is gone
    // in the second.
    Send::SendMsg(SendType::GameWin);
    Send::SendMsg(SendType::GameWin);
    std::vector<std::string> want = {"m", "y.A", "m"};
    EXPECT_EQ(calls, want);
}

struct Nester {
    void OnWin(const Args&) {
        calls.push_back("win");
        Send::SendMsg(SendType::AddLevel);
        calls.push_back("win done");
    }
};

TEST_F(SendTest, NestedPostIsDeliveredBeforeTheOuterDispatchGoesOn) {
    Nester n;
    Send::RegisterMsg(SendType::GameWin, Listen(&n, &Nester::OnWin));
    Send::RegisterMsg(SendType::AddLevel, Listen(&x, &Listener::OnA));
    Send::RegisterMsg(SendType::GameWin, Listen(&y, &Listener::OnB));
    // AddLevel runs to its end between the two marks of OnWin, and only then does y get GameWin.
    Send::SendMsg(SendType::GameWin);
    std::vector<std::string> want = {"win", "x.A", "win done", "y.B"};
    EXPECT_EQ(calls, want);
}

TEST_F(SendTest, FailingHandlerReachesThePosterAndSkipsTheRest) {
    Send::RegisterMsg(SendType::GameWin, Listen(&x, &Listener::OnThrow));
    Send::RegisterMsg(SendType::GameWin, Listen(&y, &Listener::OnA));
    EXPECT_THROW(Send::SendMsg(SendType::GameWin), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    // Both listeners stay registered after the throw.
    EXPECT_EQ(Send::Instance().broadcastTable[SendType::GameWin].size(), 2u);
}

TEST(ArgTest, WrongTypeOrMissingIndexThrows) {
    Args args{7, 2.5f};
    EXPECT_EQ(Arg<int>(args, 0), 7);
    EXPECT_FLOAT_EQ(Arg<float>(args, 1), 2.5f);
    // No conversion takes place: an int is not handed out as a float.
    EXPECT_THROW(Arg<float>(args, 0), std::invalid_argument);
    EXPECT_THROW(Arg<int>(args, 2), std::out_of_range);
}

TEST(SendTypeTest, NumbersAndNamesAreTheContract) {
    EXPECT_EQ(static_cast<int>(SendType::CtrlDown), 17);
    EXPECT_EQ(static_cast<int>(SendType::LevelCreateComplete), 28);
    EXPECT_EQ(static_cast<int>(SendType::GameStart), 44);
    EXPECT_EQ(SendTypeName(SendType::PlayerTrapATK), "PlayerTrapATK");
    EXPECT_EQ(SendTypeName(static_cast<SendType>(99)), "99");
}

}  // namespace
}  // namespace game
