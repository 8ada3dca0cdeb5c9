// The start-up screen, shown from the switch to the loading state until the main menu.
#pragma once

#include "game/core/broadcast.h"
#include "game/ui/base_window_wrapper.h"

namespace game {

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
    FF_COMPONENT(LoadingWindow)
public:
    void InitMsg() override;
    void ClearMsg() override;
    // Reads [0] as a float; the screen does not change.
    void OnLoadingProgress(const Args& args);
};

}  // namespace game
