// tween/tweens: the tween manager and the ways to start a tween: move (world, local, anchored),
// rotate, scale, colour, image fill, group opacity and plain values. Ticked once per frame by
// the frame loop after routines. Depends on scene, ui and core time. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/render/color.h"
#include "engine/tween/tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class SceneItem;
class Transform;
class UiImage;

// Every tween: default ease OutQuad, no delay, game time. The start value is read when the
// tween starts (at the first tick after it was made, or when its delay ends), so changes made
// earlier in the frame count. A duration of 0 (or a bad one, with a warning) ends at that tick.
// Transform tweens watch the object; component tweens watch the component.
class Tweens {
public:
    // Advances every tween by this frame's game or real delta of the process's clock, in start
    // order.
    static void Tick();

    static TweenHandle Move(Transform& t, Vec3 worldTo, float duration);
    static TweenHandle MoveLocal(Transform& t, Vec3 localTo, float duration);
    static TweenHandle MoveAnchored(RectTransform& rt, Vec2 to, float duration);
    // Euler degrees (z, then x, then y); the rotation takes the short way.
    static TweenHandle Rotate(Transform& t, Vec3 worldEulerTo, float duration);
    static TweenHandle RotateLocal(Transform& t, Vec3 localEulerTo, float duration);
    static TweenHandle Scale(Transform& t, Vec3 localTo, float duration);
    static TweenHandle Scale(Transform& t, float uniformTo, float duration);
    static TweenHandle ColorTo(Graphic& g, const Color& to, float duration);
    static TweenHandle Fade(Graphic& g, float alphaTo, float duration);
    static TweenHandle Fill(UiImage& image, float fillTo, float duration);
    static TweenHandle Fade(CanvasGroup& group, float alphaTo, float duration);
    // Any value: apply gets the current value each tick. host (may be null) ends the tween
    // when destroyed; from is taken as given.
    static TweenHandle Value(const SceneItem* host, float from, float to, float duration,
                             std::function<void(float)> apply);
    static TweenHandle Value(const SceneItem* host, const Color& from, const Color& to, float duration,
                             std::function<void(const Color&)> apply);

    // Kills every tween on target (the object passed when starting it: &transform, &image...).
    // Returns how many were killed.
    static int Kill(const void* target, bool complete = false);
    static void KillAll(bool complete = false);
    static size_t ActiveCount();
};

// A list of tweens, advanced on the clock it is handed. Current() is the process-wide one on
// the process's clock (reset by Singletons).
class TweenManager {
public:
    explicit TweenManager(const Clock& clock = Time::clock()) : clock_(&clock) {}
    static TweenManager& Current();
    TweenHandle Add(std::shared_ptr<TweenState> tween);
    void Tick();
    int Kill(const void* target, bool complete);
    void KillAll(bool complete);
    size_t ActiveCount() const;

private:
    void Step(TweenState& t, long frame);
    void Compact();

    const Clock* clock_;
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
