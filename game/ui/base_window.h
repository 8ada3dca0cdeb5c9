// The base of every window: creation steps (close area, mask, InitCtrl), the open and close
// sequences with their hooks, and the opening and closing animations. Windows are created by
// WindowMgr from their templates and never destroyed; closing only hides them.
// Main thread only. Animations run in real time, so slow motion does not slow them.
#pragma once

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "game/ui/window_info.h"

namespace game {

class BaseWindow : public engine::Component {
    FF_COMPONENT(BaseWindow)
public:
    static constexpr float ANIMATION_TIME = 0.5f;  // real seconds of every opening and closing tween

    // Runs the creation steps. An override must call the base.
    void Awake() override;

    // The window's name: its class name, which also names its template ("ui/Win_" + name).
    std::string WindowName() const { return std::string(TypeName()); }

    // The WindowInfo on the window's object, looked up at first use and cached; null if none.
    WindowInfo* windowInfo();

    // Hooks, in slot order. See WindowMgr for when each runs.
    virtual void InitCtrl() {}
    virtual void DestroyUI() {}
    virtual void OnPreOpen() {}
    virtual void OnOpen() {}
    virtual void OnPreClose() {}
    // Hides the window. Runs twice per close for Scale and Alpha windows; overrides must
    // tolerate that and call the base to hide.
    virtual void OnClose();
    virtual void InitMsg() {}
    virtual void ClearMsg() {}
    virtual void InitBtn() {}
    // Asks the window manager to close this window by its name (the close area's action).
    virtual void CloseWindow();

    // Close area, mask, then InitCtrl; once per window. WindowMgr calls it after cloning, in
    // case the template's root was inactive and Awake has not run yet.
    void RunCreationSteps();
    void DoOpen();
    void DoClose(bool needPlay = true);
    void PlayOpenAnim();
    void PlayCloseAnim();
    void AddMask();
    void AddClose();
    void OnDestory() { DestroyUI(); }

    engine::Ref<engine::GameObject> emptyClose;  // the tap-outside-to-close area, once added
    engine::Ref<engine::GameObject> mask;        // the dimming mask, once added
    bool hasOpen = false;

private:
    engine::GameObject* AddBackdrop(const std::string& templateName, const std::string& name);
    void TweenScale(float to, std::function<void()> done);
    void TweenAlpha(float to, std::function<void()> done);
    void KillTweens();

    engine::Ref<WindowInfo> m_windowInfo;
    bool created_ = false;
    // The tweens of the last open or close; a new one stops them so a reopened window is not
    // hidden by the completion of an earlier close.
    engine::TweenHandle scaleTween_;
    engine::TweenHandle alphaTween_;
};

}  // namespace game
