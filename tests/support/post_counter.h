// Counts the posts of one message type while it lives, for tests that wait on game events.
#pragma once

#include "game/core/send.h"

namespace fftest {

class PostCounter {
public:
    explicit PostCounter(game::SendType type) : type_(type) {
        game::Send::RegisterMsg(type_, game::Listen(this, &PostCounter::On));
    }
    ~PostCounter() { game::Send::UnregisterMsg(type_, game::Listen(this, &PostCounter::On)); }
    PostCounter(const PostCounter&) = delete;
    PostCounter& operator=(const PostCounter&) = delete;

    int count = 0;

private:
    void On(const game::Args&) { ++count; }
    game::SendType type_;
};

}  // namespace fftest
