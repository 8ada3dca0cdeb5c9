// Records the posts of one message type while it lives, for tests that wait on game events.
#pragma once

#include <vector>

#include "engine/core/time.h"
#include "game/core/send.h"

namespace fftest {

class MessageCounter {
public:
    explicit MessageCounter(game::SendType type) : type_(type) {
        game::Send::RegisterMsg(type_, game::Listen(this, &MessageCounter::On));
    }
    ~MessageCounter() { game::Send::UnregisterMsg(type_, game::Listen(this, &MessageCounter::On)); }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    void On(const game::Args& args) {
        ++count;
        last = args;
        posts.push_back(args);
        times.push_back(engine::Time::time());
    }
    int count = 0;
    game::Args last;
    std::vector<game::Args> posts;  // every post's arguments, in order
    std::vector<float> times;       // and the game time it came at

private:
    game::SendType type_;
};

}  // namespace fftest
