// routine: delayed routines on C++20 coroutines that wait game seconds, real seconds, the next
// frame or another routine, resumed once per frame on the main thread after Update.
// Depends on core (time, log). Never knows about scene objects: a host is an opaque key plus a
// liveness token, so a routine dies with its host.
#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/time.h"

namespace engine {

struct WaitForSeconds {
    float seconds;  // game seconds (scaled by the time scale)
};
struct WaitForSecondsRealtime {
    float seconds;  // real seconds
};
struct NextFrame {};

struct RoutineState;
class Routine;

// Weak handle to a started routine; reads as not running once it ends or is stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool Running() const;
    const std::string& Name() const;
    explicit operator bool() const { return Running(); }
    bool operator==(const RoutineHandle& o) const { return !state_.owner_before(o.state_) && !o.state_.owner_before(state_); }
    std::weak_ptr<RoutineState> State() const { return state_; }

private:
    std::weak_ptr<RoutineState> state_;
};

class RoutineScheduler;

// The coroutine type: `Routine CoWait() { co_await WaitForSeconds{2}; ... }`.
// A Routine does nothing until a scheduler starts it; it can also be awaited from another
// routine, which then waits for it to finish.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;  // the state owns the frame, so it outlives it
        Routine get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsRealtime w);
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(RoutineHandle h);
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    Routine(Routine&&) noexcept = default;
    Routine& operator=(Routine&&) noexcept = default;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;

    bool Valid() const { return static_cast<bool>(state_); }
    std::shared_ptr<RoutineState> Release() { return std::move(state_); }

private:
    std::shared_ptr<RoutineState> state_;  // drops the frame unless a scheduler took it
};

enum class WaitKind { None, GameTime, RealTime, NextFrame, Routine };

struct RoutineState {
    Routine::Handle coroutine;
    std::string name;
    const void* host = nullptr;
    std::weak_ptr<const void> hostAlive;
    bool hasHostToken = false;
    std::weak_ptr<const void> ownerAlive;  // the object it works for, when that is not its host
    bool hasOwnerToken = false;
    RoutineScheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    double until = 0;
    long frame = 0;
    std::weak_ptr<RoutineState> waitFor;
    Routine pendingChild;  // set by co_await Routine, started by the scheduler
    bool done = false;
    bool running = false;
    ~RoutineState();
};

// Owns every running routine. One per scene; ticks once per frame after Update. Waits are
// measured on the clock it is handed (the process's clock unless a test hands its own).
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock = Time::clock()) : clock_(&clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    const Clock& clock() const { return *clock_; }
    // Runs the routine at once up to its first wait. hostAlive expiring stops it.
    RoutineHandle Start(Routine routine, const void* host, std::weak_ptr<const void> hostAlive,
                        std::string name = {});
    RoutineHandle Start(Routine routine, std::string name = {});
    // As Start, for a routine that works for another object than its host: it also stops once
    // ownerAlive expires, and does not start when it already has.
    RoutineHandle StartFor(std::weak_ptr<const void> ownerAlive, Routine routine, const void* host,
                           std::weak_ptr<const void> hostAlive, std::string name = {});
    void Stop(const RoutineHandle& handle);
    void StopByName(const void* host, const std::string& name);
    void StopAll(const void* host);
    void StopEverything();
    // Resumes every routine whose wait is over, in start order.
    void Tick();
    size_t RunningCount() const;

private:
    RoutineHandle Launch(std::shared_ptr<RoutineState> s);
    void Resume(const std::shared_ptr<RoutineState>& s);
    bool Due(const RoutineState& s) const;
    void Finish(RoutineState& s);
    void Compact();

    const Clock* clock_;
    std::vector<std::shared_ptr<RoutineState>> routines_;
    int ticking_ = 0;
};

}  // namespace engine
