/*
 * Builds tweens and advances them tick by tick. The factories hand a getter and a setter to Make,
 * which wraps them in closures inside a shared state; the manager appends that state to its list
 * and returns a weak handle. A tick adds the clock's delta, runs start once the delay has passed,
 * applies eased progress and finishes the tween when its duration is used up. Ticks and kills walk
 * a copy of the list, because callbacks may add or kill tweens meanwhile, and then compact the
 * real one.
 */
#include "engine/tween/tweens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace engine {
namespace {

std::unique_ptr<TweenManager>& Slot() {
    static auto& slot = *new std::unique_ptr<TweenManager>;  // never destroyed: see Singletons
    return slot;
}

// Unclamped, so overshooting eases overshoot the value too.
template <class V>
V Mix(const V& a, const V& b, float t) {
    // With a = 10, b = 20 and t = 1.1 this gives 21.
    return a + (b - a) * t;
}
// A plain overload wins over the template on an exact match, so Color and Quat get their own
// blend.
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
// Blending the four components linearly would not keep a unit quaternion; slerp does, and turns at
// an even rate.
Quat Mix(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, t); }

// A NaN or infinite duration would never meet the end test in Step, so the tween would run for
// ever.
float CheckedDuration(float duration) {
    if (std::isfinite(duration) && duration >= 0) return duration;
    Log::Warning("tween duration " + std::to_string(duration) + " refused, using 0");
    return 0;
}

struct Target {
    const void* key = nullptr;
    std::weak_ptr<const void> alive;
    bool watched = false;
};

// A null item leaves watched false: TargetAlive then stays true, and only completion or a kill
// ends the tween.
Target Watch(const void* key, const SceneItem* item) {
    Target t;
    t.key = key;
    if (item) {
        t.alive = item->AliveToken();
        t.watched = true;
    }
    return t;
}

template <class V, class Get, class Set>
TweenHandle Make(const Target& target, Get get, Set set, V to, float duration) {
    auto s = std::make_shared<TweenState>();
    // Shared by both closures: start fills it in and apply reads it. A separate copy in each would
    // leave apply with a default start value.
    auto from = std::make_shared<V>();
    s->start = [from, get] { *from = get(); };
    // The end lands exactly on the target, not on a rounding of it.
    s->apply = [from, set, to](float e) { set(e == 1.0f ? to : Mix(*from, to, e)); };
    s->target = target.key;
    s->alive = target.alive;
    s->watched = target.watched;
    s->duration = CheckedDuration(duration);
    return TweenManager::Current().Add(std::move(s));
}

// The key is the transform's own address, the one Tweens::Kill must be given, while liveness comes
// from its game object.
Target Watch(Transform& t) { return Watch(&t, &t.gameObject()); }

}  // namespace

TweenManager& TweenManager::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<TweenManager>();
        // Emptying the slot lets the next Current call build a new manager, which registers its
        // reset again.
        Singletons::Register([] { Slot().reset(); });
    }
    return *slot;
}

TweenHandle TweenManager::Add(std::shared_ptr<TweenState> tween) {
    tween->createdFrame = clock_->frameCount();
    TweenHandle handle(tween);
    tweens_.push_back(std::move(tween));
    return handle;
}

void TweenManager::Tick() {
    long frame = clock_->frameCount();
    // Tweens started by callbacks during this tick wait for the next one.
    auto snapshot = tweens_;
    // The copied pointers also keep each state alive if its own callback kills tweens and so
    // compacts the list during this loop.
    for (auto& t : snapshot) Step(*t, frame);
    Compact();
}

void TweenManager::Step(TweenState& t, long frame) {
    if (t.finished) return;
    if (!t.TargetAlive()) {
        t.finished = true;
        return;
    }
    // In the frame it was made a tween gains no time, but without a delay it still starts and
    // applies progress 0, or ends if its duration is 0.
    if (t.createdFrame != frame) t.elapsed += t.realTime ? clock_->unscaledDeltaTime() : clock_->deltaTime();
    if (t.elapsed < t.delay) return;
    if (!t.started) {
        t.started = true;
        if (t.start) t.start();
    }
    // Time past the delay counts as run time: with a delay of 0.5 and steps of 0.2 s, the third
    // tick has elapsed 0.6 and the tween starts 0.1 s in.
    double run = t.elapsed - t.delay;
    // A little slack so thirty frames of 1/60 s end a 0.5 s tween despite rounding.
    if (run + 1e-6 >= t.duration) {
        FinishTween(t);
        return;
    }
    // The duration is above zero here, since a zero one has just been finished, so the division is
    // defined.
    if (t.apply) t.apply(Evaluate(t.ease, static_cast<float>(run / t.duration)));
}

void TweenManager::Compact() {
    // Dropping entries keeps the order of the rest, so later ticks still run in start order.
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& t) { return t->finished || !t->TargetAlive(); });
}

int TweenManager::Kill(const void* target, bool complete) {
    int killed = 0;
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        // Matches the exact address stored at creation, so null selects Value tweens without a
        // host. The finished flag is read afresh for each entry: a tween stopped by an earlier
        // one's callback is not counted.
        if (t->finished || t->target != target) continue;
        TweenHandle(t).Kill(complete);
        ++killed;
    }
    Compact();
    return killed;
}

void TweenManager::KillAll(bool complete) {
    // Tweens that completion callbacks add during the loop are not in this copy and survive the
    // call.
    auto snapshot = tweens_;
    for (auto& t : snapshot) TweenHandle(t).Kill(complete);
    Compact();
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::shared_ptr<TweenState>& t) {
        // Finished or orphaned entries can stay listed until the next Compact, so the list's size
        // would count too many.
        return !t->finished && t->TargetAlive();
    }));
}

void Tweens::Tick() { TweenManager::Current().Tick(); }
int Tweens::Kill(const void* target, bool complete) { return TweenManager::Current().Kill(target, complete); }
void Tweens::KillAll(bool complete) { TweenManager::Current().KillAll(complete); }
size_t Tweens::ActiveCount() { return TweenManager::Current().ActiveCount(); }

TweenHandle Tweens::Move(Transform& t, Vec3 worldTo, float duration) {
    Transform* p = &t;
    // The closures hold a raw pointer. Step and Kill test the liveness token before calling them,
    // and a direct caller of FinishTween must do the same.
    return Make<Vec3>(Watch(t), [p] { return p->position(); }, [p](Vec3 v) { p->SetPosition(v); }, worldTo, duration);
}

TweenHandle Tweens::MoveLocal(Transform& t, Vec3 localTo, float duration) {
    Transform* p = &t;
    return Make<Vec3>(Watch(t), [p] { return p->localPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, localTo,
                      duration);
}

TweenHandle Tweens::MoveAnchored(RectTransform& rt, Vec2 to, float duration) {
    RectTransform* p = &rt;
    return Make<Vec2>(Watch(p, p), [p] { return p->anchoredPosition(); }, [p](Vec2 v) { p->SetAnchoredPosition(v); },
                      to, duration);
}

TweenHandle Tweens::Rotate(Transform& t, Vec3 worldEulerTo, float duration) {
    Transform* p = &t;
    // The angles become one quaternion up front, so whole turns are lost: from 0 to 270 degrees
    // about one axis turns 90 degrees backwards, and from 0 to 360 does not turn.
    return Make<Quat>(Watch(t), [p] { return p->rotation(); }, [p](Quat q) { p->SetRotation(q); },
                      math::Euler(worldEulerTo), duration);
}

TweenHandle Tweens::RotateLocal(Transform& t, Vec3 localEulerTo, float duration) {
    Transform* p = &t;
    return Make<Quat>(Watch(t), [p] { return p->localRotation(); }, [p](Quat q) { p->SetLocalRotation(q); },
                      math::Euler(localEulerTo), duration);
}

TweenHandle Tweens::Scale(Transform& t, Vec3 localTo, float duration) {
    Transform* p = &t;
    return Make<Vec3>(Watch(t), [p] { return p->localScale(); }, [p](Vec3 v) { p->SetLocalScale(v); }, localTo,
                      duration);
}

TweenHandle Tweens::Scale(Transform& t, float uniformTo, float duration) { return Scale(t, Vec3(uniformTo), duration); }

TweenHandle Tweens::ColorTo(Graphic& g, const Color& to, float duration) {
    Graphic* p = &g;
    return Make<Color>(Watch(p, p), [p] { return p->color(); }, [p](const Color& c) { p->SetColor(c); }, to, duration);
}

TweenHandle Tweens::Fade(Graphic& g, float alphaTo, float duration) {
    Graphic* p = &g;
    return Make<float>(Watch(p, p), [p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, alphaTo, duration);
}

TweenHandle Tweens::Fill(UiImage& image, float fillTo, float duration) {
    UiImage* p = &image;
    return Make<float>(Watch(p, p), [p] { return p->fillAmount(); }, [p](float f) { p->SetFillAmount(f); }, fillTo,
                       duration);
}

TweenHandle Tweens::Fade(CanvasGroup& group, float alphaTo, float duration) {
    CanvasGroup* p = &group;
    // SetAlpha clamps, so an ease that overshoots on the way to 1 is held at 1.
    return Make<float>(Watch(p, p), [p] { return p->alpha(); }, [p](float a) { p->SetAlpha(a); }, alphaTo, duration);
}

TweenHandle Tweens::Value(const SceneItem* host, float from, float to, float duration,
                          std::function<void(float)> apply) {
    // The getter just returns the captured constant, so a delay does not change the start value,
    // and the caller's function takes the setter's place.
    return Make<float>(Watch(host, host), [from] { return from; }, std::move(apply), to, duration);
}

TweenHandle Tweens::Value(const SceneItem* host, const Color& from, const Color& to, float duration,
                          std::function<void(const Color&)> apply) {
    return Make<Color>(Watch(host, host), [from] { return from; }, std::move(apply), to, duration);
}

}  // namespace engine
