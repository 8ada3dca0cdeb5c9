// The base of every concrete window: gives the window class T a static Instance that asks the
// window manager for the window named after T (creating it hidden if needed).
#pragma once

#include <string>

#include "engine/scene/ref.h"
#include "game/ui/base_window.h"
#include "game/ui/window_mgr.h"

namespace game {

template <class T>
class BaseWindowWrapper : public BaseWindow {
public:
    // Null when the window's template is missing or carries another window class.
    static T* Instance() {
        if (T* live = instance_.get()) return live;
        instance_ = dynamic_cast<T*>(WindowMgr::Instance().GetWindow(std::string(T::kTypeName)));
        return instance_.get();
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace game
