// The settings window: no controls or behaviour beyond the base window; nothing opens it.
#pragma once

#include "game/ui/base_window_wrapper.h"

namespace game {

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
    FF_COMPONENT(SettingWindow)
};

}  // namespace game
