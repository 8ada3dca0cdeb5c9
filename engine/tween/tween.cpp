/*
 * Lets callers adjust, query or stop a tween through a weak handle, and carries a tween to its
 * end. Setters lock the weak pointer and write to the shared state only while the tween is
 * unfinished and its target alive; the manager's next step reads what they wrote. A plain kill
 * just sets the finished flag, and the manager drops the entry later.
 */
#include "engine/tween/tween.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<TweenState> TweenHandle::Live() const {
    auto s = state_.lock();
    return s && !s->finished && s->TargetAlive() ? s : nullptr;
}

bool TweenHandle::IsActive() const { return Live() != nullptr; }

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = Live()) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
    // Only before the start: progress is elapsed minus delay, so a later change would make a
    // running tween jump.
    if (auto s = Live(); s && !s->started) {
        if (!std::isfinite(seconds) || seconds < 0) {
            Log::Warning("tween delay " + std::to_string(seconds) + " refused, using 0");
            seconds = 0;
        }
        s->delay = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool realTime) {
    if (auto s = Live()) s->realTime = realTime;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto s = Live()) s->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    auto s = state_.lock();
    if (!s || s->finished) return;
    if (complete && s->TargetAlive()) {
        FinishTween(*s);
    } else {
        s->finished = true;
    }
}

float TweenHandle::Elapsed() const {
    // Not through Live, so a finished tween still reports its time while its state exists.
    auto s = state_.lock();
    return s ? static_cast<float>(s->elapsed) : 0.0f;
}

float TweenHandle::Duration() const {
    auto s = state_.lock();
    return s ? s->duration : 0.0f;
}

void FinishTween(TweenState& state) {
    if (state.finished) return;
    // Marked first, so a callback that kills or completes this tween again does nothing.
    state.finished = true;
    // A tween completed before its first tick still runs start ahead of apply, as in a normal
    // step.
    if (!state.started) {
        state.started = true;
        if (state.start) state.start();
    }
    if (state.apply) state.apply(1.0f);
    if (!state.onComplete) return;
    // Moved out so that the callback and its captures are released on return, not with the state.
    auto callback = std::move(state.onComplete);
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween completion callback failed: ") + e.what());
    }
}

}  // namespace engine
