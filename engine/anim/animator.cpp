/*
 * Plays a controller's states on one object's subtree. A tick takes the transitions of set
 * triggers, advances clip time while firing events, then writes the sampled pose through bindings
 * made when the state was entered. EnterState resets the clock, the end flag and the bindings
 * together and counts the entry. Events run other components' code in the middle of a tick, so
 * FireEvents compares that count and the controller after each call, and its callers stop when the
 * state or the animator has changed under them.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <exception>

#include "engine/anim/anim_library.h"
#include "engine/anim/animation_events.h"
#include "engine/anim/animators.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
// Ends that lead from state to state within one tick; zero-length clips pointing at each other
// would otherwise spin forever.
constexpr int kMaxHopsPerTick = 16;
// Loops of one clip a single tick may pass (a tiny looping clip at a huge speed).
constexpr long kMaxCyclesPerTick = 1000;
}  // namespace

// In a template: "controller" is the controller's resource path.
REGISTER_COMPONENT(Animator)
    .Property(
        "controller", [](const Animator& a) { return a.controller(); },
        [](Animator& a, std::shared_ptr<const AnimatorController> c) { a.SetController(std::move(c)); })
    .Property("speed", &Animator::speed, &Animator::SetSpeed)
    .Property("animatePhysics", &Animator::animatePhysics, &Animator::SetAnimatePhysics);

// A failed load still passes null on, so the previous controller is dropped rather than left
// playing.
void Animator::SetController(const std::string& path) {
    auto c = AnimLibrary::Controller(path);
    if (!c) Log::Error("animator on \"" + gameObject().name() + "\": no usable controller \"" + path + "\"");
    SetController(std::move(c));
}

// Trigger flags are indexed by the controller's trigger list and bindings point into its clips, so
// both are rebuilt or cleared with it. With null, state_ stays -1 and state() returns null.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    triggers_.assign(controller_ ? controller_->triggers.size() : 0, false);
    bindings_.clear();
    warnedTriggers_.clear();
    state_ = -1;
    if (!controller_) return;
    // A template sets this while its tree is still being built; OnEnable binds the nodes then.
    if (isActiveAndEnabled()) {
        EnterState(controller_->defaultState);
    } else {
        state_ = controller_->defaultState;
    }
}

const AnimatorState* Animator::state() const {
    if (!controller_ || state_ < 0) return nullptr;
    return &controller_->states[static_cast<size_t>(state_)];
}

const std::string& Animator::currentStateName() const {
    static const std::string kNone;
    const AnimatorState* s = state();
    return s ? s->name : kNone;
}

// A looping clip of 2 s after 3 s gives 1.5; one that does not loop stops at 1, because
// AdvanceState clamps the time to the length.
double Animator::normalizedTime() const {
    const AnimatorState* s = state();
    if (!s || !s->clip || s->clip->length <= 0) return 0;
    return stateTime_ / s->clip->length;
}

void Animator::WarnOnce(const std::string& key, const std::string& text) {
    for (const std::string& k : warnedTriggers_) {
        if (k == key) return;
    }
    warnedTriggers_.push_back(key);
    Log::Warning(text);
}

// Sets a flag that waits for the next TakeTransitions, so setting a trigger twice before then
// counts once.
void Animator::SetTrigger(const std::string& name) {
    int i = controller_ ? controller_->FindTrigger(name) : -1;
    if (i >= 0) {
        triggers_[static_cast<size_t>(i)] = true;
        return;
    }
    std::string where = "animator on \"" + gameObject().name() + "\"";
    if (!controller_) {
        WarnOnce(name, where + " has no controller; trigger \"" + name + "\" ignored");
    } else {
        WarnOnce(name, where + ": controller " + controller_->name + " has no trigger \"" + name + "\"");
    }
}

void Animator::ResetTrigger(const std::string& name) {
    int i = controller_ ? controller_->FindTrigger(name) : -1;
    if (i >= 0) triggers_[static_cast<size_t>(i)] = false;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    int i = controller_ ? controller_->FindTrigger(name) : -1;
    return i >= 0 && triggers_[static_cast<size_t>(i)];
}

// Set triggers are kept, so the next tick may leave the played state at once.
void Animator::Play(const std::string& stateName) {
    int i = controller_ ? controller_->FindState(stateName) : -1;
    if (i < 0) {
        Log::Warning("animator on \"" + gameObject().name() + "\": no state \"" + stateName + "\" to play");
        return;
    }
    EnterState(i);
}

// At 0 a tick still takes transitions and writes the pose; only clip time stands still.
void Animator::SetSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0 ? speed : 0; }

// The entry count rises even when index is the current state, which lets FireEvents notice a
// restart. BindCurves reads state_, so it comes last.
void Animator::EnterState(int index) {
    state_ = index;
    stateTime_ = 0;
    ended_ = false;
    ++entries_;
    BindCurves();
}

// Paths are resolved once per entry: a node added or renamed later is not picked up until the next
// entry. The curve pointers stay valid because controller_ holds the clip, and the target is a Ref
// so that a destroyed node is skipped.
void Animator::BindCurves() {
    bindings_.clear();
    const AnimatorState* s = state();
    if (!s || !s->clip) return;
    for (const AnimationCurve& curve : s->clip->curves) {
        Transform* target = transform().Find(curve.path);
        if (!target) {
            // The set lives in the clip, so animators sharing it log a missing path once between
            // them; the prefix keeps path keys apart from method keys.
            if (s->clip->warned.insert("path:" + curve.path).second) {
                Log::Warning("animation clip " + s->clip->name + ": no node \"" + curve.path + "\" under \"" +
                             gameObject().name() + "\"");
            }
            continue;
        }
        bindings_.push_back(Binding{&curve, Ref<GameObject>(&target->gameObject())});
    }
}


void Animator::OnEnable() {
    Animators::Add(this);
    if (controller_) EnterState(controller_->defaultState);
}

// The state and its time are kept, so currentStateName still answers while disabled.
void Animator::OnDisable() {
    Animators::Remove(this);
    triggers_.assign(triggers_.size(), false);
}

void Animator::LateUpdate() {
    if (!animatePhysics_) Tick(Time::deltaTime());
}

// A dt of 0 is accepted, and transitions and the pose are still handled.
void Animator::Tick(float dt) {
    if (!controller_ || !isActiveAndEnabled() || !std::isfinite(dt) || dt < 0) return;
    TakeTransitions();
    if (!Advance(static_cast<double>(dt) * speed_)) return;  // an event took the animator away
    WritePose();
}

void Animator::TakeTransitions() {
    // Every transition taken consumes its trigger, so the chain ends within one hop per trigger.
    for (size_t n = 0; n <= triggers_.size(); ++n) {
        // The any-state pass runs only when the current state's own transitions find nothing, and
        // after a hop the new state's own come first again. With two triggers set, at most two
        // passes hop and the third returns.
        if (!TakeTransition(false) && !TakeTransition(true)) return;
    }
}

bool Animator::TakeTransition(bool anyState) {
    for (const AnimatorTransition& t : controller_->transitions) {
        bool applies = anyState ? t.from == AnimatorTransition::kAnyState : t.from == state_;
        if (!applies || !triggers_[static_cast<size_t>(t.trigger)]) continue;
        triggers_[static_cast<size_t>(t.trigger)] = false;
        EnterState(t.to);
        return true;
    }
    return false;
}

// AdvanceState replaces dt with the game time left after a clip's end, and 0 ends the loop. If the
// hops run out, the remaining time is dropped.
bool Animator::Advance(double dt) {
    for (int hop = 0; hop < kMaxHopsPerTick; ++hop) {
        if (!AdvanceState(dt)) return false;
        if (dt <= 0) return true;
    }
    if (state() && state()->clip && state()->clip->warned.insert("hops").second) {
        Log::Warning("animator on \"" + gameObject().name() + "\": clips ending into each other at once (last " +
                     state()->clip->name + "); playback waits for the next tick");
    }
    return true;
}

bool Animator::AdvanceState(double& dt) {
    // An event may replace the controller and free this state, so s must not be read after
    // FireEvents unless it returned GoOn.
    const AnimatorState& s = *state();
    double step = dt * s.speed;
    dt = 0;
    const AnimationClip* clip = s.clip.get();
    if (!clip) {
        stateTime_ += step;
        return true;
    }
    double from = stateTime_;
    if (clip->loop) {
        // Stored before the events fire; written afterwards, it would overwrite the 0 set by an
        // event that enters a state.
        stateTime_ += step;
        return FireEvents(from, stateTime_, false) != Flow::Gone;
    }
    // Without this check, events at the clip's end would fire again on each tick of the hold.
    if (ended_) return true;  // holding the last frame
    double to = from + step;
    if (to < clip->length) {
        stateTime_ = to;
        return FireEvents(from, to, false) != Flow::Gone;
    }
    stateTime_ = clip->length;
    ended_ = true;
    Flow flow = FireEvents(from, clip->length, true);
    // After a jump dt is already 0, so the chosen state shows time 0 in this tick.
    if (flow != Flow::GoOn) return flow == Flow::Jumped;  // an event chose the state itself
    int next = s.next >= 0 ? s.next : controller_->defaultState;
    // A clip whose next state is itself rests on its last frame instead of restarting, as a
    // default state that does not loop does.
    if (s.hold || next == state_) return true;
    // The clip's last frame is shown before leaving, so channels the next state leaves alone
    // rest where the clip ends rather than where the previous tick caught them.
    WritePose();
    // The time past the end plays on in the next state, so a frame loses none of it.
    dt = s.speed > 0 ? (to - clip->length) / s.speed : 0;
    // Example: length 1, state speed 2, from 0.9 and dt 0.1 give to = 1.1, so 0.1 / 2 = 0.05 game
    // seconds carry over. WritePose had to come first, since entering replaces the bindings.
    EnterState(next);
    return true;
}

Animator::Flow Animator::FireEvents(double from, double to, bool throughEnd) {
    const AnimationClip& clip = *state()->clip;
    std::vector<const AnimationEvent*> passed;
    if (!clip.EventsPassed(from, to, throughEnd, passed, kMaxCyclesPerTick) && clip.warned.insert("cycles").second) {
        Log::Warning("animation clip " + clip.name + ": more than " + std::to_string(kMaxCyclesPerTick) +
                     " loops in one tick; events of the rest are skipped");
    }
    // The clip stays alive through the controller even if an event swaps it out.
    auto keep = controller_;
    // An event may destroy this animator, so self is tested before any member is read again.
    Ref<Component> self(this);
    unsigned entry = entries_;
    for (const AnimationEvent* e : passed) {
        CallEvent(clip, *e);
        if (!self || !isActiveAndEnabled()) return Flow::Gone;
        // Setting a null controller enters no state and leaves the count alone, hence the separate
        // controller test.
        if (entries_ != entry || controller_ != keep) return Flow::Jumped;
    }
    return Flow::GoOn;
}

// An exception is logged and the remaining events still run. Once a method has run the animator
// may be gone, so gameObject() is read again only when none was called.
void Animator::CallEvent(const AnimationClip& clip, const AnimationEvent& e) {
    int called = 0;
    try {
        called = AnimationEvents::Dispatch(gameObject(), e.method, e.text);
    } catch (const std::exception& ex) {
        Log::Error("animation event " + e.method + "(\"" + e.text + "\") in " + clip.name + " failed: " + ex.what());
        return;
    }
    if (called == 0 && clip.warned.insert("method:" + e.method).second) {
        Log::Warning("animation event " + e.method + "(\"" + e.text + "\") in " + clip.name + ": nothing on \"" +
                     gameObject().name() + "\" has a method " + e.method);
    }
}

void Animator::WritePose() {
    const AnimatorState* s = state();
    if (!s || !s->clip) return;
    // Wrapping happens in double and the result is then narrowed, so a long-running loop keeps its
    // precision.
    float t = static_cast<float>(s->clip->ClipTime(stateTime_));
    for (const Binding& b : bindings_) {
        if (GameObject* target = b.target.get()) b.curve->Apply(t, target->transform());
    }
}

}  // namespace engine
