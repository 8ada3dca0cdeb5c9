// The routine host for plain objects: routines started here run on the persistent entry object,
// so they survive the deactivation of whoever asked for them.
#pragma once

#include <memory>
#include <string>

#include "game/core/singleton_mono.h"

namespace game {

class CoDelegator : public SingletonMonoBehavior<CoDelegator> {
    FF_COMPONENT(CoDelegator)
public:
    static engine::RoutineHandle Coroutine(engine::Routine routine, std::string name = {});
    // For a routine that captures a plain object (a member routine of a view or a manager): it
    // stops for good once owner's liveness token expires.
    static engine::RoutineHandle Coroutine(engine::Routine routine, std::string name, std::weak_ptr<const void> owner);
    static void StopCoroutineEx(const engine::RoutineHandle& handle);
    static void StopCoroutineEx(const std::string& name);
};

}  // namespace game
