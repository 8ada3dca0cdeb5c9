#include "game/ui/setting_window.h"

#include "engine/assets/component_registry.h"

namespace game {

REGISTER_COMPONENT(SettingWindow);

}  // namespace game
