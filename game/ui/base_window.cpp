/*
 * Takes a window through creation, opening and closing. Creation adds the optional backdrops and
 * calls InitCtrl, then opening and closing run their hooks and hand over to an animation chosen by
 * the window's WindowInfo. Both directions share two tween handles and stop whatever is still
 * running before they start. For tweened windows the buttons are set up only when the opening
 * tween completes, so that step can come well after the call that opened the window.
 */
#include "game/ui/base_window.h"

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "game/data/local_asset_mgr.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"

namespace game {

void BaseWindow::Awake() { RunCreationSteps(); }

WindowInfo* BaseWindow::windowInfo() {
    if (!m_windowInfo) m_windowInfo = gameObject().GetComponent<WindowInfo>();
    return m_windowInfo.get();
}

void BaseWindow::OnClose() { gameObject().SetActive(false); }

void BaseWindow::CloseWindow() { WindowMgr::Instance().CloseWindow(WindowName()); }

void BaseWindow::RunCreationSteps() {
    // Set before the steps run, so a second call, even one made from InitCtrl, does nothing.
    if (created_) return;
    created_ = true;
    AddClose();
    // Each backdrop is put first among the siblings, so the one added last lies furthest back: the
    // mask ends up behind the close area, which can then take the taps.
    AddMask();
    InitCtrl();
}

// A clone of a backdrop template hung behind everything else of the window.
engine::GameObject* BaseWindow::AddBackdrop(const std::string& templateName, const std::string& name) {
    auto tpl = LocalAssetMgr::Instance().Load_UIPrefab(templateName);
    if (!tpl) return nullptr;
    engine::GameObject* go = engine::Instantiate(*tpl, &transform());
    go->SetLayer(gameObject().layer());
    go->SetName(name);
    go->transform().SetAsFirstSibling();
    return go;
}

void BaseWindow::AddClose() {
    WindowInfo* info = windowInfo();
    // A window without a WindowInfo gets no close area, and one that already has it is left alone.
    if (!info || !info->closeOnEmpty || emptyClose) return;
    engine::GameObject* go = AddBackdrop("WindowClose", "EmptyClose");
    if (!go) return;
    emptyClose = go;
    if (auto* button = go->GetComponent<engine::Button>()) {
        // Cleared first, so a tap runs CloseWindow and no listener added earlier.
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener(engine::UiAction<>(this, &BaseWindow::CloseWindow));
    }
}

void BaseWindow::AddMask() {
    WindowInfo* info = windowInfo();
    if (!info || !info->mask || mask) return;
    if (engine::GameObject* go = AddBackdrop("WindowMask", "Mask")) mask = go;
}

void BaseWindow::DoOpen() {
    // A repeated open is ignored, so the hooks run once for each open and close pair.
    if (hasOpen) return;
    hasOpen = true;
    // OnPreOpen and InitMsg run before this call activates the object; OnOpen follows from
    // PlayOpenAnim.
    OnPreOpen();
    InitMsg();
    gameObject().SetActive(true);
    PlayOpenAnim();
}

void BaseWindow::DoClose(bool needPlay) {
    if (!hasOpen) return;
    // Cleared before the hooks, so a nested DoClose from one of them returns at once.
    hasOpen = false;
    ClearMsg();
    OnPreClose();
    if (needPlay) PlayCloseAnim();
    else OnClose();
}

void BaseWindow::KillTweens() {
    scaleTween_.Kill();
    alphaTween_.Kill();
}

// The completion callbacks check that the window still exists: a destroyed target ends a
// tween without completing, but the window may go while its group's tween still runs.
void BaseWindow::TweenScale(float to, std::function<void()> done) {
    scaleTween_ = engine::Tweens::Scale(transform(), to, ANIMATION_TIME);
    scaleTween_.SetUpdate(true);
    if (done) {
        // The weak reference matters because done captures a bare this, which must not be used
        // once the window is gone.
        engine::Ref<BaseWindow> self(this);
        scaleTween_.OnComplete([self, done] {
            if (self) done();
        });
    }
}

void BaseWindow::TweenAlpha(float to, std::function<void()> done) {
    auto* group = Util::AddMissingComponent<engine::CanvasGroup>(&gameObject());
    alphaTween_ = engine::Tweens::Fade(*group, to, ANIMATION_TIME);
    alphaTween_.SetUpdate(true);
    if (done) {
        engine::Ref<BaseWindow> self(this);
        alphaTween_.OnComplete([self, done] {
            if (self) done();
        });
    }
}

void BaseWindow::PlayOpenAnim() {
    KillTweens();
    WindowInfo* info = windowInfo();
    OpenAnimType type = info ? info->animType : OpenAnimType::None;
    // Runs before the animation starts, so the window's content can be filled in before the first
    // tweened frame.
    OnOpen();
    switch (type) {
        case OpenAnimType::None: InitBtn(); break;
        case OpenAnimType::Position:
            // info cannot be null here, because a missing one was mapped to None above.
            transform().SetLocalPosition(info->defaultPos);
            InitBtn();
            break;
        case OpenAnimType::Scale:
            TweenScale(1.0f, [this] { InitBtn(); });
            // An empty handle means no tween was started and no completion will come, so the
            // buttons are set up directly.
            if (!scaleTween_) InitBtn();
            break;
        case OpenAnimType::Alpha:
            TweenAlpha(1.0f, [this] { InitBtn(); });
            if (!alphaTween_) InitBtn();
            break;
        case OpenAnimType::ScaleAndAlpha:
            TweenScale(1.0f, [this] { InitBtn(); });
            // Carries no callback: the scale tween already calls InitBtn, and a second one would
            // run it twice.
            TweenAlpha(1.0f, nullptr);
            if (!scaleTween_) InitBtn();
            break;
        case OpenAnimType::Custom:
            engine::Log::Error("未实现");
            InitBtn();
            break;
    }
}

void BaseWindow::PlayCloseAnim() {
    KillTweens();
    WindowInfo* info = windowInfo();
    OpenAnimType type = info ? info->animType : OpenAnimType::None;
    switch (type) {
        case OpenAnimType::None: OnClose(); break;
        case OpenAnimType::Position:
            OnClose();
            // Moved only after OnClose, so the jump to openPos happens once the window has been
            // hidden.
            transform().SetLocalPosition(info->openPos);
            break;
        case OpenAnimType::Scale:
            OnClose();
            TweenScale(0.0f, [this] { OnClose(); });
            break;
        case OpenAnimType::Alpha:
            OnClose();
            TweenAlpha(0.0f, [this] { OnClose(); });
            break;
        case OpenAnimType::ScaleAndAlpha:
            // Stays visible while it shrinks and fades.
            TweenScale(0.0f, [this] { OnClose(); });
            TweenAlpha(0.0f, nullptr);
            // With no scale tween there is no completion to hide the window, so it is hidden at
            // once.
            if (!scaleTween_) OnClose();
            break;
        case OpenAnimType::Custom:
            OnClose();
            engine::Log::Error("未实现");
            break;
    }
}

}  // namespace game
