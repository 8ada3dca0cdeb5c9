#include "game/root/game_setup.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/app/script.h"
#include "engine/assets/assets.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/layers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/autoplay/autoplay_bot.h"
#include "game/root/first_scene.h"
#include "game/root/probe.h"
#include "game/root/run_save.h"
#include "game/sdk/ad_manager.h"
#include "game/ui/util.h"

namespace game {
namespace {

constexpr int kScriptPointerId = 0;
constexpr int kAutoplayPointerId = 1;  // its own finger, so a script's strokes stay apart

bool LoadProjectSettings() {
    std::optional<std::string> text = engine::Assets::ReadText("ProjectSettings.json");
    if (!text) {
        engine::Log::Error("ProjectSettings.json not found under " + engine::Assets::Root().string());
        return false;
    }
    return engine::Layers::LoadFromText(*text, "ProjectSettings.json");
}

// A pointer event into the input the frame is gathering, as a device would send it.
void Inject(engine::Application& app, int pointerId, engine::PointerEventKind kind, engine::Vec2 pixels) {
    engine::PointerPhase phase = kind == engine::PointerEventKind::Down ? engine::PointerPhase::Down
                                 : kind == engine::PointerEventKind::Up ? engine::PointerPhase::Up
                                                                        : engine::PointerPhase::Move;
    app.InjectPointer({phase, pointerId, pixels});
}

bool WireScript(engine::Application& app) {
    if (app.options().scriptFile.empty()) return true;
    auto runner = std::make_shared<engine::ScriptRunner>();
    std::string error;
    if (!runner->LoadFile(app.options().scriptFile, &error)) {
        engine::Log::Error("script: " + error);
        return false;
    }
    app.runScript = [runner, &app](float now) {
        engine::SurfaceSize size = app.screenSize();
        engine::Vec2 screen(static_cast<float>(size.width), static_cast<float>(size.height));
        // Into the frame's input, so the steps are routed and recorded as a device's events.
        auto emit = [&app](engine::PointerEventKind kind, engine::Vec2 pixels) { Inject(app, kScriptPointerId, kind, pixels); };
        std::string stepError;
        if (runner->Tick(now, screen, emit, Util::ActiveNodeCentre, &stepError)) return true;
        engine::Log::Error("script: " + app.options().scriptFile + ": " + stepError);
        return false;
    };
    return true;
}

// The bot's finger runs where the script's does, after it, before the frame's input is routed.
void WireAutoplay(engine::Application& app) {
    if (!app.options().autoplay) return;
    float frameSeconds = app.options().fixedFrameTime.value_or(1.0f / 60.0f);
    auto bot = std::make_shared<AutoplayBot>(frameSeconds, [&app](engine::PointerEventKind kind, engine::Vec2 pixels) {
        Inject(app, kAutoplayPointerId, kind, pixels);
    });
    std::function<bool(float)> script = app.runScript;
    app.runScript = [bot, script, &app](float now) {
        bool ok = !script || script(now);
        engine::SurfaceSize size = app.screenSize();
        bot->Tick(engine::Time::frameCount(), {static_cast<float>(size.width), static_cast<float>(size.height)});
        return ok;
    };
}

}  // namespace

bool SetUpGame(engine::Application& app, const std::filesystem::path& saveDir) {
    const engine::Options& options = app.options();
    if (!LoadProjectSettings()) return false;
    OpenRunSave(app, saveDir);
    // An offscreen run has no one to listen either; opening a device there only spams the log.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool offscreen = driver && std::string(driver) == "offscreen";
    engine::Audio::Start(options.headless || offscreen);
    AdMode mode = AdMode::Simulated;
    AdManager::ParseMode(options.ads, mode);
    AdManager::SetMode(mode);
    app.onProbe = WriteProbe;
    if (!WireScript(app)) return false;
    WireAutoplay(app);
    return OpenFirstScene(app);
}

}  // namespace game
