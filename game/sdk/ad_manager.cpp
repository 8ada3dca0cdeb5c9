/*
 * Plays pretend advertisements and reports their outcome through callbacks. A request is either
 * answered one frame later by a small routine, or it opens a panel that is cloned on first use and
 * then kept hidden between showings. While the panel is up, a countdown routine lowers the seconds
 * left, and the close click compares that number with zero to choose between the two callbacks.
 * The showing flag is shared by both routes and admits one advertisement at a time.
 */
#include "game/sdk/ad_manager.h"

#include <optional>
#include <utility>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/trace.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/local_asset_mgr.h"
#include "game/ui/util.h"

namespace game {

namespace {

constexpr int kCanvasOrder = 1000;  // in front of every window of the System layer

AdMode& ModeSlot() {
    // Made on first use. The registered cleanup deletes it and nulls the pointer, so the next call
    // after a reset builds a fresh Simulated mode instead of touching freed memory.
    static AdMode* mode = nullptr;
    if (!mode) {
        mode = new AdMode(AdMode::Simulated);
        engine::Singletons::Register([] {
            delete mode;
            mode = nullptr;
        });
    }
    return *mode;
}

void TraceAd(const char* kind, const std::string& placement, const char* op) {
    engine::Trace::Write("ad", {{"kind", kind}, {"placement", placement}, {"op", op}});
}

}  // namespace

void AdManager::SetMode(AdMode mode) { ModeSlot() = mode; }

AdMode AdManager::Mode() { return ModeSlot(); }

bool AdManager::ParseMode(std::string_view text, AdMode& out) {
    std::optional<AdMode> mode = engine::EnumFromExactName<AdMode>(text);
    if (!mode) return false;
    out = *mode;
    return true;
}

const char* AdManager::ModeName(AdMode mode) {
    std::string_view name = engine::EnumName(mode);
    return name.empty() ? "simulated" : name.data();
}

void AdManager::OnSingletonAwake() {
    scene().DontDestroyOnLoad(&gameObject());
    engine::GameObject* canvas = scene().CreateObject("AdCanvas", &transform());
    auto* c = canvas->AddComponent<engine::Canvas>();
    c->SetLayer(engine::CanvasLayer::System);
    c->SetSortingOrder(kCanvasOrder);
    canvas_ = canvas;
}

void AdManager::ShowRewardAD(const std::string& name, std::function<void()> done, std::function<void()> failed) {
    TraceAd("reward", name, "request");
    AdMode mode = Mode();
    if (mode == AdMode::Instant && !showing_) {
        // One advertisement at a time, as with the panel: a second request in the same frame fails.
        showing_ = true;
        // The flag is cleared before done runs, so done may itself ask for another advertisement.
        Later([this, name, done] {
            showing_ = false;
            TraceAd("reward", name, "granted");
            if (done) done();
        });
        return;
    }
    // An Instant request lands here when an earlier one is still pending, and None always does.
    // EnsurePanel is tested last, so the panel is built only when it is about to be shown. The
    // failure is put off by a frame, so the caller never sees failed run inside its own call.
    if (mode != AdMode::Simulated || showing_ || !EnsurePanel()) {
        Later([name, failed] {
            TraceAd("reward", name, "failed");
            if (failed) failed();
        });
        return;
    }
    Open({true, name, std::move(done), std::move(failed)});
}

void AdManager::ShowInterstitialAD() {
    // With no callback to answer, a refused interstitial ends here silently and leaves no trace
    // line.
    if (Mode() != AdMode::Simulated || showing_ || !EnsurePanel()) return;
    TraceAd("interstitial", "", "request");
    Open({false, "", {}, {}});
}

bool AdManager::EnsurePanel() {
    if (panel_) return true;
    if (!canvas_) return false;
    auto tpl = LocalAssetMgr::Instance().Load_UIPrefab(kPanelTemplate);
    if (!tpl) return false;  // the loader has logged the missing template
    engine::GameObject* panel = engine::Instantiate(*tpl, &canvas_->transform());
    panel->SetName(kPanelTemplate);
    panel->SetActive(false);
    txtTitle_ = Util::GetChildControl<engine::Text>(panel, "Card/txtTitle");
    txtCountdown_ = Util::GetChildControl<engine::Text>(panel, "Card/txtCountdown");
    txtReward_ = Util::GetChildControl<engine::Text>(panel, "Card/txtReward");
    btnClose_ = Util::GetChildControl<engine::Button>(panel, "Card/btnClose");
    // Without the button a shown panel could never be dismissed, so the clone is destroyed and
    // panel_ stays null, which makes the next request try again. The three texts are optional and
    // are checked wherever they are used.
    if (!btnClose_) {
        engine::Log::Error("AdPanel: no button at Card/btnClose; advertisements cannot be shown");
        scene().DestroyImmediate(panel);
        return false;
    }
    btnClose_->onClick().AddListener(engine::UiAction<>(this, &AdManager::OnCloseClick));
    panel_ = panel;
    return true;
}

void AdManager::Open(Request request) {
    current_ = std::move(request);
    showing_ = true;
    // Set before RefreshTexts, which reads both the request and the seconds to choose its wording.
    secondsLeft_ = kCountdownSeconds;
    RefreshTexts();
    panel_->SetActive(true);
    panel_->transform().SetAsLastSibling();
    TraceAd(current_.reward ? "reward" : "interstitial", current_.placement, "show");
    countdown_ = StartCoroutine(CoCountdown(), "CoCountdown");
}

engine::Routine AdManager::CoCountdown() {
    // From 3 the text shows 3, 2, 1 and then goes blank after the third wait. The routine ends
    // there, but the panel stays up until the player closes it.
    while (secondsLeft_ > 0) {
        co_await engine::WaitForSecondsRealtime{1.0f};
        --secondsLeft_;
        RefreshTexts();
    }
}

void AdManager::RefreshTexts() {
    bool reward = current_.reward;
    if (txtTitle_) txtTitle_->SetText(reward ? "REWARDED AD" : "ADVERTISEMENT");
    if (txtCountdown_) txtCountdown_->SetText(secondsLeft_ > 0 ? std::to_string(secondsLeft_) : "");
    if (!txtReward_) return;
    if (!reward) txtReward_->SetText(secondsLeft_ > 0 ? "Thanks for playing!" : "Tap X to continue");
    else txtReward_->SetText(secondsLeft_ > 0 ? "Watch to the end to get your boost" : "Boost earned! Tap X");
}

void AdManager::OnCloseClick() {
    if (!showing_ || !panel_ || !panel_->activeSelf()) return;
    // The request is moved out and the state reset before any callback runs, so a callback can
    // open the next advertisement without having it overwritten here.
    Request request = std::move(current_);
    current_ = {};
    // Must be read before the seconds are zeroed below, or an early close would count as earned.
    bool earned = secondsLeft_ <= 0;
    showing_ = false;
    secondsLeft_ = 0;
    // After an early close the routine is still waiting; left running, it would also count down
    // the next advertisement.
    StopCoroutine(countdown_);
    if (panel_) panel_->SetActive(false);
    const char* kind = request.reward ? "reward" : "interstitial";
    if (!request.reward) {
        TraceAd(kind, request.placement, "closed");
        return;
    }
    TraceAd(kind, request.placement, earned ? "granted" : "failed");
    if (earned && request.done) request.done();
    if (!earned && request.failed) request.failed();
}

void AdManager::Later(std::function<void()> callback) { StartCoroutine(CoNextFrame(std::move(callback)), "CoNextFrame"); }

engine::Routine AdManager::CoNextFrame(std::function<void()> callback) {
    // The callback is held by value in the routine's own frame, so it outlives the call that
    // passed it in.
    co_await engine::NextFrame{};
    callback();
}

REGISTER_COMPONENT(AdManager);

}  // namespace game
