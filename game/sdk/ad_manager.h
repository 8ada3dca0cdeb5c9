// The advertising stand-in. Rewarded and interstitial advertisements are simulated by a
// full-screen panel on the System layer with a short real-time countdown and a close button.
// A reward is granted only when the countdown has run and the player closes the panel; every
// callback runs on the main thread, never inside the call that asked for the advertisement.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/enum_text.h"
#include "engine/routine/routine.h"
#include "engine/scene/ref.h"
#include "game/core/singleton_mono.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// Simulated: the panel (the default). Instant: a reward on the next frame and no
// interstitials. None: no advertisement is ever available.
enum class AdMode { Simulated, Instant, None };

}  // namespace game

template <>
struct engine::EnumText<game::AdMode> {
    static constexpr std::string_view kName = "AdMode";
    static constexpr std::array<std::pair<game::AdMode, std::string_view>, 3> kValues{{
        {game::AdMode::Simulated, "simulated"},
        {game::AdMode::Instant, "instant"},
        {game::AdMode::None, "none"},
    }};
};

namespace game {

class AdManager : public SingletonMonoBehavior<AdManager> {
    FF_COMPONENT(AdManager)
public:
    static constexpr int kCountdownSeconds = 3;  // real seconds before a reward can be earned
    static constexpr const char* kPanelTemplate = "AdPanel";  // "ui/Prefab/AdPanel"

    // Process-wide; back to Simulated when the singletons are reset.
    static void SetMode(AdMode mode);
    static AdMode Mode();
    // "simulated", "instant" or "none"; false (out unchanged) for anything else.
    static bool ParseMode(std::string_view text, AdMode& out);
    static const char* ModeName(AdMode mode);

    // Shows a rewarded advertisement for the placement. done runs once the reward is earned;
    // failed (optional) runs when it is not: no advertisement, another one already showing, or
    // the panel closed before the countdown ended.
    void ShowRewardAD(const std::string& name, std::function<void()> done, std::function<void()> failed = {});
    // Shows an advertisement without a reward, if none is showing; the game does not wait.
    void ShowInterstitialAD();

    // A panel is up, or an instant reward is on its way.
    bool IsShowing() const { return showing_; }
    // Seconds left on the countdown of the panel showing; 0 when it has run or none shows.
    int SecondsLeft() const { return secondsLeft_; }
    // The panel (built on first use); null when its template is missing.
    engine::GameObject* Panel() const { return panel_.get(); }
    // What the panel's close button does.
    void OnCloseClick();

protected:
    void OnSingletonAwake() override;

private:
    struct Request {
        bool reward = false;
        std::string placement;
        std::function<void()> done;
        std::function<void()> failed;
    };

    bool EnsurePanel();
    void Open(Request request);
    void RefreshTexts();
    void Later(std::function<void()> callback);
    engine::Routine CoCountdown();
    engine::Routine CoNextFrame(std::function<void()> callback);

    engine::Ref<engine::GameObject> canvas_;
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::Text> txtTitle_;
    engine::Ref<engine::Text> txtCountdown_;
    engine::Ref<engine::Text> txtReward_;
    engine::Ref<engine::Button> btnClose_;
    engine::RoutineHandle countdown_;
    Request current_;
    bool showing_ = false;
    int secondsLeft_ = 0;
};

}  // namespace game
