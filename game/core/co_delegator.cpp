/*
 * Forwards static calls to the one CoDelegator component, which Instance finds or creates, so
 * callers need no scene object of their own.
 */
#include "game/core/co_delegator.h"

#include "engine/assets/component_registry.h"

namespace game {

REGISTER_COMPONENT(CoDelegator);

engine::RoutineHandle CoDelegator::Coroutine(engine::Routine routine, std::string name) {
    return Instance()->StartCoroutine(std::move(routine), std::move(name));
}

engine::RoutineHandle CoDelegator::Coroutine(engine::Routine routine, std::string name,
                                             std::weak_ptr<const void> owner) {
    // The owner is held weakly, so a running routine does not keep it alive.
    return Instance()->StartCoroutineFor(std::move(owner), std::move(routine), std::move(name));
}

void CoDelegator::StopCoroutineEx(const engine::RoutineHandle& handle) { Instance()->StopCoroutine(handle); }

void CoDelegator::StopCoroutineEx(const std::string& name) { Instance()->StopCoroutine(name); }

}  // namespace game
