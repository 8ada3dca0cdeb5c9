/*
 * Gives a component its enabled switch and its routines, reaching the scene through the owning
 * object. The owner pointer is used unchecked, so a component must have been attached by
 * GameObject::AddComponent first; its constructor is too early.
 */
#include "engine/scene/component.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }

bool Component::isActiveAndEnabled() const { return enabled_ && !destroying_ && owner_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    owner_->scene().OnCallableChanged();
    if (!owner_->activeInHierarchy() || destroying_) return;
    // A component still waiting for Awake gets no call here; GameObject::AwakeAndEnable enables it
    // later. The enabledCalled_ flag keeps OnEnable and OnDisable paired, and changes before the
    // callback so that a nested SetEnabled sees the new state.
    if (enabled && awoken_ && !enabledCalled_) {
        enabledCalled_ = true;
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string name) {
    // An inactive host cannot run routines, as a deactivated object stops its own.
    if (!owner_->activeInHierarchy() || destroying_) return {};
    return scene().routines().Start(std::move(routine), this, AliveToken(), std::move(name));
}

RoutineHandle Component::StartCoroutineFor(std::weak_ptr<const void> owner, Routine routine, std::string name) {
    if (!owner_->activeInHierarchy() || destroying_) return {};
    return scene().routines().StartFor(std::move(owner), std::move(routine), this, AliveToken(), std::move(name));
}

void Component::StopCoroutine(const RoutineHandle& handle) { scene().routines().Stop(handle); }
void Component::StopCoroutine(const std::string& name) { scene().routines().StopByName(this, name); }
void Component::StopAllCoroutines() { scene().routines().StopAll(this); }

}  // namespace engine
