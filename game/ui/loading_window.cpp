/*
 * Listens for LoadingProgress between InitMsg and ClearMsg; the handler reads the value and
 * discards it, so a post leaves the screen as it is.
 */
#include "game/ui/loading_window.h"

#include "engine/assets/component_registry.h"
#include "game/core/send.h"

namespace game {

void LoadingWindow::InitMsg() {
    Send::RegisterMsg(SendType::LoadingProgress, Listen(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::ClearMsg() {
    Send::UnregisterMsg(SendType::LoadingProgress, Listen(this, &LoadingWindow::OnLoadingProgress));
}

void LoadingWindow::OnLoadingProgress(const Args& args) { (void)Arg<float>(args, 0); }

REGISTER_COMPONENT(LoadingWindow);

}  // namespace game
