/*
 * Registers the eight WindowInfo fields with the component registry under text names; a new field
 * needs its own line here to get such a name.
 */
#include "game/ui/window_info.h"

#include "engine/assets/component_registry.h"

namespace game {

REGISTER_COMPONENT(WindowInfo)
    .Field("windowType", &WindowInfo::windowType)
    .Field("animType", &WindowInfo::animType)
    .Field("animTime", &WindowInfo::animTime)
    .Field("closeOnEmpty", &WindowInfo::closeOnEmpty)
    .Field("mask", &WindowInfo::mask)
    .Field("defaultPos", &WindowInfo::defaultPos)
    .Field("openPos", &WindowInfo::openPos)
    .Field("group", &WindowInfo::group);

}  // namespace game
