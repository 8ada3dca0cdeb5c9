#include "game/core/co_delegator.h"

namespace game {

engine::RoutineHandle CoDelegator::Coroutine(engine::Routine routine, std::string name) {
    return Instance()->StartCoroutine(std::move(routine), std::move(name));
}

void CoDelegator::StopCoroutineEx(const engine::RoutineHandle& handle) { Instance()->StopCoroutine(handle); }

void CoDelegator::StopCoroutineEx(const std::string& name) { Instance()->StopCoroutine(name); }

}  // namespace game
