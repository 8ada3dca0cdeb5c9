// The window manager: creates windows from their templates on first use, keeps every one for
// the rest of the run, opens and closes them with their hooks, and closes window groups.
// Every open and close is written to the trace as a "window" line. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/ref.h"
#include "game/core/singleton.h"
#include "game/ui/base_window.h"

namespace game {

class WindowMgr : public Singleton<WindowMgr> {
public:
    void Init() {}
    void Clear() {}

    // Opens the window of class T (named T::kTypeName): creates it if needed, closes the open
    // windows of its group (unless group 0), puts it in front of its layer and opens it. An open
    // window is left as it is.
    template <class T>
    void OpenWindow() {
        OpenWindow(std::string(T::kTypeName));
    }
    void OpenWindow(const std::string& name);

    template <class T>
    void CloseWindow() {
        CloseWindow(std::string(T::kTypeName));
    }
    // Closes the named window, creating it (hidden) first if it was never created.
    void CloseWindow(const std::string& winName);
    // Closes every open window of the group, in opening order.
    void CloseGroupWindow(int group);

    // The named window, created from "ui/Win_" + name on first request; null when it cannot be
    // made (the failure is logged once and remembered).
    BaseWindow* GetWindow(const std::string& name);

    bool IsOpen(const std::string& name) const;

    std::map<std::string, engine::Ref<BaseWindow>> allList;  // never shrinks
    std::vector<std::string> openList;                       // in opening order

private:
    BaseWindow* CreateWindow(const std::string& name);
    void PlaceInLayer(BaseWindow& window);
};

}  // namespace game
