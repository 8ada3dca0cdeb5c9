#include "engine/anim/animators.h"

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/time.h"

namespace engine {
namespace {
// Weak handles: an animator that is gone without OnDisable reads as none and is skipped.
std::vector<Ref<Animator>>& List() {
    static std::vector<Ref<Animator>> list;
    return list;
}
}  // namespace

void Animators::Add(Animator* animator) {
    auto& list = List();
    std::erase_if(list, [](const Ref<Animator>& r) { return !r; });
    if (std::find(list.begin(), list.end(), animator) == list.end()) list.emplace_back(animator);
}

void Animators::Remove(Animator* animator) {
    std::erase_if(List(), [animator](const Ref<Animator>& r) { return !r || r == animator; });
}

size_t Animators::EnabledCount() {
    return static_cast<size_t>(std::count_if(List().begin(), List().end(), [](auto& r) { return bool(r); }));
}

void Animators::TickFixed() {
    // Events may enable or disable animators; the snapshot keeps this step's set fixed.
    const std::vector<Ref<Animator>> snapshot = List();
    for (const Ref<Animator>& ref : snapshot) {
        Animator* a = ref.get();
        if (a && a->animatePhysics() && a->isActiveAndEnabled()) a->Tick(Time::fixedDeltaTime());
    }
}

}  // namespace engine
