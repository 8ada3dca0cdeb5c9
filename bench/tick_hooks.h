// Hooks a benchmark's object into Bullet's pre- and post-substep callbacks for as long as it lives.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstdlib>

namespace ffbench {

// A world has one pre-tick and one tick callback and one user-info pointer for both, so it takes
// one hook at a time: a second would quietly take the first one's place, and the first one's
// callbacks would then read the second's object. A hook is only made on a world without one
// (checked, also in release builds, where the benchmarks run) and frees the world when it goes.
template <class Owner>
class TickHooks {
public:
    TickHooks(btDynamicsWorld& world, Owner& owner, btInternalTickCallback preTick, btInternalTickCallback tick)
        : world_(world) {
        if (world_.getWorldUserInfo() != nullptr) {
            std::fprintf(stderr, "TickHooks: the world's tick callbacks already have an owner\n");
            std::abort();
        }
        world_.setInternalTickCallback(preTick, &owner, true);
        world_.setInternalTickCallback(tick, &owner, false);
    }
    ~TickHooks() {
        world_.setInternalTickCallback(nullptr, nullptr, true);
        world_.setInternalTickCallback(nullptr, nullptr, false);
    }
    TickHooks(const TickHooks&) = delete;
    TickHooks& operator=(const TickHooks&) = delete;

    // The hook's owner, from inside one of its callbacks.
    static Owner& Of(btDynamicsWorld* world) { return *static_cast<Owner*>(world->getWorldUserInfo()); }

private:
    btDynamicsWorld& world_;
};

}  // namespace ffbench
