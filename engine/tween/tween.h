// tween: values animated over a duration with an easing, a delay, game or real time, a
// completion callback and kill. Depends on core (time, log) and the scene's weak handles.
// Never outlives its target: a destroyed target ends the tween silently, without completing.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/ease.h"

namespace engine {

// One running tween. The manager owns it; handles watch it.
struct TweenState {
    // What the tween drives. start captures the start value; apply writes the eased progress
    // (0 at the start, 1 at the end; OutBack overshoots).
    std::function<void()> start;
    std::function<void(float)> apply;
    std::function<void()> onComplete;
    const void* target = nullptr;     // identity for Tweens::Kill(target)
    std::weak_ptr<const void> alive;  // the target's liveness token
    bool watched = false;             // false: no scene target to watch

    float duration = 0;     // seconds
    float delay = 0;        // seconds before it starts
    double elapsed = 0;     // seconds counted so far, delay included
    Ease ease = kDefaultEase;
    bool realTime = false;  // count real seconds instead of game seconds
    long createdFrame = 0;  // a tween made during a frame starts counting at the next one
    bool started = false;
    bool finished = false;

    bool TargetAlive() const { return !watched || !alive.expired(); }
};

// Weak handle to a tween; reads as inactive once the tween completed, was killed or lost its
// target. Setters on an inactive handle do nothing. Main thread only.
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

    bool IsActive() const;
    explicit operator bool() const { return IsActive(); }

    TweenHandle& SetEase(Ease ease);
    // Seconds (of the tween's clock) before it starts; the start value is taken then.
    TweenHandle& SetDelay(float seconds);
    // True: counts real seconds, unaffected by the time scale (window animations, slow motion).
    TweenHandle& SetUpdate(bool realTime);
    TweenHandle& OnComplete(std::function<void()> callback);

    // Stops the tween. complete: first jump to the end value and run the completion callback;
    // otherwise the target stays where it is and the callback never runs.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    // Seconds counted since the tween was made, delay included.
    float Elapsed() const;
    float Duration() const;

    bool operator==(const TweenHandle& o) const {
        return !state_.owner_before(o.state_) && !o.state_.owner_before(state_);
    }

private:
    std::shared_ptr<TweenState> Live() const;
    std::weak_ptr<TweenState> state_;
};

// Jumps a tween to its end and runs its callback (callback failures are logged, not thrown).
void FinishTween(TweenState& state);

}  // namespace engine
