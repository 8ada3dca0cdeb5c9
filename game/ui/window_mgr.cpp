/*
 * Opening and closing both start in GetWindow, which looks in allList and falls back to
 * CreateWindow for a name seen for the first time. The window's own hasOpen then decides whether
 * there is anything to do, while openList keeps the names that IsOpen and CloseGroupWindow work
 * from. OpenWindow and CloseWindow change openList before they call the window's DoOpen or
 * DoClose, so code run by those calls already sees the new state.
 */
#include "game/ui/window_mgr.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/scene/scene.h"
#include "game/data/local_asset_mgr.h"
#include "game/ui/ui_root_two_d.h"

namespace game {

namespace {

void TraceWindow(const std::string& name, const char* op) {
    engine::Trace::Write("window", {{"name", name}, {"op", op}});
}

// Every window made by CreateWindow has its WindowInfo; a removed one reads as group 0.
int GroupOf(BaseWindow& window) {
    WindowInfo* info = window.windowInfo();
    return info ? info->group : 0;
}

}  // namespace

BaseWindow* WindowMgr::GetWindow(const std::string& name) {
    auto it = allList.find(name);
    if (it != allList.end()) return it->second.get();
    BaseWindow* window = CreateWindow(name);
    // A null entry is found by the lookup above like any other, so later requests return null
    // without loading the template again.
    allList[name] = window;  // a failure is remembered too, so it is not retried
    return window;
}

BaseWindow* WindowMgr::CreateWindow(const std::string& name) {
    auto tpl = LocalAssetMgr::Instance().Load_UI(name);
    if (!tpl) {
        engine::Log::Error("无法获得窗口" + name + "资源！");
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(*tpl);
    go->SetName("Win_" + name);
    auto* window = go->GetComponent<BaseWindow>();
    if (!window) {
        engine::Log::Error("预制上没有挂对应的脚本:" + name);
        go->scene().DestroyImmediate(go);
        return nullptr;
    }
    // This check has to come before PlaceInLayer, which dereferences windowInfo() without testing
    // it.
    if (!window->windowInfo()) {
        engine::Log::Error("window " + name + " has no WindowInfo on its root; it cannot be used");
        go->scene().DestroyImmediate(go);
        return nullptr;
    }
    window->RunCreationSteps();
    go->SetActive(false);
    PlaceInLayer(*window);
    return window;
}

void WindowMgr::PlaceInLayer(BaseWindow& window) {
    UIRootTwoD* root = UIRootTwoD::Instance();
    if (!root) {
        engine::Log::Warning("window " + window.WindowName() + ": no UIRootTwoD, it stays at the scene root");
        return;
    }
    if (engine::Canvas* canvas = root->CanvasFor(window.windowInfo()->windowType)) {
        window.transform().SetParent(&canvas->transform(), false);
    }
}

void WindowMgr::OpenWindow(const std::string& name) {
    BaseWindow* window = GetWindow(name);
    if (!window) {
        engine::Log::Error("open window fail window is null " + name);
        return;
    }
    if (window->hasOpen) return;
    int group = GroupOf(*window);
    // The group is closed before this name enters openList, so the window being opened is not in
    // the list that gets closed.
    if (group != 0) CloseGroupWindow(group);
    openList.push_back(name);
    window->transform().SetAsLastSibling();
    window->DoOpen();
    // Written after DoOpen returns, so a window opened from inside DoOpen is traced ahead of this
    // one.
    TraceWindow(name, "open");
}

void WindowMgr::CloseWindow(const std::string& winName) {
    BaseWindow* window = GetWindow(winName);
    if (!window) {
        engine::Log::Error("open window fail window is null " + winName);
        return;
    }
    if (!window->hasOpen) return;
    auto it = std::find(openList.begin(), openList.end(), winName);
    if (it != openList.end()) openList.erase(it);
    window->DoClose(true);
    TraceWindow(winName, "close");
}

void WindowMgr::CloseGroupWindow(int group) {
    // Works on a copy because closing a window erases its name from openList, which would
    // invalidate the iterators of a loop over the list itself.
    std::vector<std::string> snapshot = openList;
    for (const std::string& name : snapshot) {
        BaseWindow* window = GetWindow(name);
        if (window && GroupOf(*window) == group) window->CloseWindow();
    }
}

bool WindowMgr::IsOpen(const std::string& name) const {
    return std::find(openList.begin(), openList.end(), name) != openList.end();
}

}  // namespace game
