/*
 * Runs coroutines in steps: the promise turns each co_await into a wait record in the shared
 * state, and the scheduler reads that record to decide when to resume. Launch runs a body up to
 * its first wait; from then on Tick looks at the listed routines, ends those whose host or owner
 * is gone and resumes those that are due. Completion, failure and stopping all end in Finish,
 * while Compact removes the entries later.
 */
#include "engine/routine/routine.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

// A routine only runs once a scheduler has started it, so its waits read that one's clock.
const Clock& ClockOf(const RoutineState& state) { return state.scheduler ? state.scheduler->clock() : Time::clock(); }

}  // namespace

bool RoutineHandle::Running() const {
    auto s = state_.lock();
    return s && !s->done;
}

const std::string& RoutineHandle::Name() const {
    static const std::string none;
    auto s = state_.lock();
    return s ? s->name : none;
}

// The promise gets a plain pointer, because a shared one inside the frame would keep the state,
// and with it the frame, alive for good.
Routine Routine::promise_type::get_return_object() {
    auto s = std::make_shared<RoutineState>();
    s->coroutine = Handle::from_promise(*this);
    state = s.get();
    return Routine(std::move(s));
}

void Routine::promise_type::unhandled_exception() {
    // A failing routine stops there; the rest of its body never runs.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("routine " + state->name + " stopped: " + e.what());
    } catch (...) {
        Log::Error("routine " + state->name + " stopped by an unknown error");
    }
    // The frame is still executing here, so only the flag is set; Resume destroys the frame once
    // control is back.
    state->done = true;
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    state->wait = WaitKind::GameTime;
    // The deadline is absolute: at time 10 a wait of 2 gives 12, and the first Tick at or past 12
    // resumes the routine.
    state->until = static_cast<double>(ClockOf(*state).time()) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    state->wait = WaitKind::RealTime;
    state->until = static_cast<double>(ClockOf(*state).realtimeSinceStartup()) + w.seconds;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    state->wait = WaitKind::NextFrame;
    state->frame = ClockOf(*state).frameCount();
    return {};
}

std::suspend_always Routine::promise_type::await_transform(RoutineHandle h) {
    state->wait = WaitKind::Routine;
    state->waitFor = h.State();
    return {};
}

// Only parks the child, since this runs inside the awaiting frame before it has suspended. Resume
// starts the child once control has returned.
std::suspend_always Routine::promise_type::await_transform(Routine&& child) {
    state->wait = WaitKind::Routine;
    state->pendingChild = std::move(child);
    return {};
}

RoutineState::~RoutineState() {
    if (coroutine) coroutine.destroy();
}

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, std::string name) {
    return Start(std::move(routine), nullptr, {}, std::move(name));
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* host, std::weak_ptr<const void> hostAlive,
                                      std::string name) {
    if (!routine.Valid()) return {};
    std::shared_ptr<RoutineState> s = routine.Release();
    s->name = std::move(name);
    s->host = host;
    // An empty weak_ptr also reads as expired, so this flag tells "no token given" from "host
    // gone". Without it Tick would end every hostless routine.
    s->hasHostToken = !hostAlive.expired();
    s->hostAlive = std::move(hostAlive);
    return Launch(std::move(s));
}

RoutineHandle RoutineScheduler::StartFor(std::weak_ptr<const void> ownerAlive, Routine routine, const void* host,
                                         std::weak_ptr<const void> hostAlive, std::string name) {
    // Returning here drops the routine and its frame; the body begins suspended, so none of it has
    // run.
    if (!routine.Valid() || ownerAlive.expired()) return {};
    std::shared_ptr<RoutineState> s = routine.Release();
    s->name = std::move(name);
    s->host = host;
    s->hasHostToken = !hostAlive.expired();
    s->hostAlive = std::move(hostAlive);
    s->hasOwnerToken = true;
    s->ownerAlive = std::move(ownerAlive);
    return Launch(std::move(s));
}

// The scheduler is set first because the first wait reads its clock. Listing the routine before
// resuming it lets its own body find and stop it, and puts it ahead of any child it starts.
RoutineHandle RoutineScheduler::Launch(std::shared_ptr<RoutineState> s) {
    s->scheduler = this;
    routines_.push_back(s);
    Resume(s);
    return RoutineHandle(s);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    s->wait = WaitKind::None;
    s->running = true;
    s->coroutine.resume();
    s->running = false;
    if (s->coroutine.done()) s->done = true;
    if (s->done) {
        Finish(*s);
        return;
    }
    if (s->pendingChild.Valid()) {
        // co_await of a routine object: it runs as its own routine on the same host.
        RoutineHandle child = s->hasOwnerToken
                                  ? StartFor(s->ownerAlive, std::move(s->pendingChild), s->host, s->hostAlive,
                                             s->name + "/child")
                                  : Start(std::move(s->pendingChild), s->host, s->hostAlive, s->name + "/child");
        // The parent is listed before its child, so when the child ends during one Tick the parent
        // resumes in the next. A child that could not start leaves an empty reference, which Due
        // treats as finished.
        s->wait = WaitKind::Routine;
        s->waitFor = child.State();
    }
}

void RoutineScheduler::Finish(RoutineState& s) {
    s.done = true;
    // The frame is destroyed now unless it is the one executing (a routine stopping itself).
    if (!s.running && s.coroutine) {
        s.coroutine.destroy();
        s.coroutine = {};
    }
}

bool RoutineScheduler::Due(const RoutineState& s) const {
    switch (s.wait) {
        case WaitKind::None: return true;
        case WaitKind::GameTime: return clock_->time() >= s.until;
        case WaitKind::RealTime: return clock_->realtimeSinceStartup() >= s.until;
        // Strictly greater, so a wait begun in frame 10 is not over until frame 11, even if Tick
        // comes later in frame 10.
        case WaitKind::NextFrame: return clock_->frameCount() > s.frame;
        case WaitKind::Routine: {
            auto other = s.waitFor.lock();
            return !other || other->done;
        }
    }
    return true;
}

void RoutineScheduler::Tick() {
    ++ticking_;
    // Routines started during this tick wait for the next one.
    size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        // Copied, because a resumed body may start routines and the growing vector would leave a
        // reference into it dangling.
        std::shared_ptr<RoutineState> s = routines_[i];
        if (s->done) continue;
        if ((s->hasHostToken && s->hostAlive.expired()) || (s->hasOwnerToken && s->ownerAlive.expired())) {
            Finish(*s);
            continue;
        }
        if (Due(*s)) Resume(s);
    }
    --ticking_;
    Compact();
}

void RoutineScheduler::Compact() {
    // Erasing during a Tick would shift the entries it walks by index. Stopped routines therefore
    // stay listed, marked done, until a Tick or StopEverything gets here with no Tick in progress.
    if (ticking_ > 0) return;
    std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done && !s->running; });
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto s = handle.State().lock();
    if (s && !s->done) Finish(*s);
}

void RoutineScheduler::StopByName(const void* host, const std::string& name) {
    for (auto& s : routines_) {
        if (!s->done && s->host == host && s->name == name) Finish(*s);
    }
}

// The host is only compared as a key, so null selects the routines started without a host.
void RoutineScheduler::StopAll(const void* host) {
    for (auto& s : routines_) {
        if (!s->done && s->host == host) Finish(*s);
    }
}

void RoutineScheduler::StopEverything() {
    for (auto& s : routines_) {
        if (!s->done) Finish(*s);
    }
    Compact();
}

size_t RoutineScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(),
                                             [](const auto& s) { return !s->done; }));
}

}  // namespace engine
