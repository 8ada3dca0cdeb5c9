/*
 * Boots the game's first scene inside the test process and steps it by hand. The constructor
 * prepares logging, layers, screen size and advertisements before it instantiates the scene, and
 * the frame loop calls back for input and surface size.
 */
#include "support/game_world.h"

#include <optional>

#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/sdk/ad_manager.h"

namespace fftest {

GameWorld::GameWorld() {
    // Added first so that errors during the set-up below are collected too. It captures this, so
    // the destructor has to remove it.
    sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
    engine::Canvas::SetScreenSize({750, 1334});
    // No one is there to close a simulated advertisement.
    game::AdManager::SetMode(game::AdMode::Instant);
    engine::FrameSources sources;
    sources.pollInput = [this](engine::InputFrame&) {
        // Looked up on each poll, so a test may set or replace onInput after construction.
        if (onInput) onInput();
    };
    // The surface is the canvas's size, so a frame that draws sees the screen the game sees.
    sources.screenSize = [] {
        engine::Vec2 size = engine::Canvas::ScreenSize();
        return engine::SurfaceSize{static_cast<int>(size.x), static_cast<int>(size.y)};
    };
    loop_ = std::make_unique<engine::StandardFrame>(engine::Scene::Current(), sources);
    auto tpl = engine::Assets::Load<engine::Template>("Scenes/Main");
    if (tpl) engine::Instantiate(*tpl);
    else errors.push_back("Scenes/Main did not load");
}

GameWorld::~GameWorld() { engine::Log::RemoveSink(sink_); }

void GameWorld::Run(float seconds, float dt) {
    // The small slack absorbs rounding in the float sum, which could otherwise add a frame. Run(1,
    // 0.25) steps at t = 0, 0.25, 0.5 and 0.75: four frames.
    for (float t = 0; t + 1e-6f < seconds; t += dt) loop_->RunFrame(dt);
}

void GameWorld::EnableDrawing() { loop_->EnableDrawing(false); }

size_t GameWorld::SpriteTextureCount() const { return loop_->SpriteTextureCount(); }

bool GameWorld::Click(const std::string& path) {
    size_t slash = path.find('/');
    engine::GameObject* top = engine::Scene::Current().Find(path.substr(0, slash));
    engine::Transform* node = top ? top->transform().Find(path.substr(slash + 1)) : nullptr;
    auto* rect = node ? node->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return false;
    // The press goes to the centre of the node's rectangle, not to the node itself, so true means
    // the node was found, not that it reacted.
    engine::Vec2 at = rect->ScreenRect().Center();
    engine::EventSystem::Current().Send(engine::PointerEventKind::Down, at, 0);
    engine::EventSystem::Current().Send(engine::PointerEventKind::Up, at, 0);
    return true;
}

}  // namespace fftest
