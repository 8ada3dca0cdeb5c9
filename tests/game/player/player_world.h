// A small world for the player code: the project's layers, a floor on "Ground", a user-interface
// camera tagged "UICamera" at (0, 1000, 0) looking along +z at a drawing surface on "CreateArea"
// 10 units ahead (as in the first scene), a 750 x 1334 screen, a frame loop at 60 frames per
// second with 0.02 s physics steps, and the player manager listening on the bus with the battle
// running. Header-only: the test build compiles only *_test.cpp files.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>

#include <unistd.h>
#include <memory>
#include <vector>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/assets/instantiate.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/physics/physics.h"
#include "engine/physics/shape_colliders.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/layers.h"
#include "engine/ui/pointer_event.h"
#include "game/battle/battle_mgr.h"
#include "game/core/send.h"
#include "game/player/player_item_view.h"
#include "game/player/player_mgr.h"
#include "game/player/recognizer_component.h"
#include "support/message_counter.h"

namespace player_test {

using engine::Vec2;
using engine::Vec3;

inline constexpr float kDt = 1.0f / 60.0f;
inline constexpr int kWidth = 750, kHeight = 1334;

using fftest::MessageCounter;

// Drives the player manager the way the entry component does: every frame, and the fighter
// view every physics step of a running battle.
class ManagerDriver : public engine::Component {
public:
    void Update() override { game::PlayerMgr::Instance().Update(); }
    void FixedUpdate() override {
        game::BattleState s = game::BattleMgr::Instance().state;
        if (s != game::BattleState::Game && s != game::BattleState::GameOver) return;
        if (game::PlayerItemView* v = game::PlayerMgr::Instance().ItemView()) v->FixedUpdate();
    }
};

// The run's trace in a temporary file while it lives; Lines reads back the events of one kind.
class TraceCapture {
public:
    TraceCapture() : path_(std::filesystem::temp_directory_path() / ("ff_player_trace_" + Unique() + ".jsonl")) {
        engine::Trace::Open(path_.string());
    }
    ~TraceCapture() {
        engine::Trace::Close();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    std::vector<nlohmann::json> Lines(const std::string& ev) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(path_);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (!j.is_discarded() && j.value("ev", "") == ev) out.push_back(j);
        }
        return out;
    }

private:
    static std::string Unique() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info ? info->name() : "run") + "_" + std::to_string(::getpid());
    }
    std::filesystem::path path_;
};

class PlayerWorld : public testing::Test {
protected:
    void SetUp() override {
        engine::Layers::LoadFromText(*engine::Assets::ReadText("ProjectSettings.json"), "ProjectSettings.json");
        engine::Screen::SetSize(kWidth, kHeight);
        engine::GameObject* floor = scene().CreateObject("Floor");
        floor->SetLayer(engine::Layers::NameToLayer("Ground"));
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});

        engine::GameObject* cam = scene().CreateObject("UICamera");
        cam->SetTag("UICamera");
        cam->transform().SetPosition({0, 1000, 0});
        camera = cam->AddComponent<engine::Camera>();
        camera->farClipPlane = 100;
        engine::GameObject* area = scene().CreateObject("DrawArea", &cam->transform());
        area->SetLayer(engine::Layers::NameToLayer("CreateArea"));
        area->transform().SetLocalPosition({0, 0, 10});
        surface = area->AddComponent<engine::BoxCollider>();
        surface->SetSize({80, 40, 0.2f});

        loop = std::make_unique<engine::StandardFrame>(scene());

        scene().CreateObject("Launch")->AddComponent<ManagerDriver>();
        game::BattleMgr::Instance().state = game::BattleState::Game;
        mgr().camera = camera;
        mgr().InitMsg();
        Frames(1);  // the colliders join the world
    }

    static engine::Scene& scene() { return engine::Scene::Current(); }
    static game::PlayerMgr& mgr() { return game::PlayerMgr::Instance(); }
    game::PlayerItemView* view() { return mgr().ItemView(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop->RunFrame(kDt);
    }
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }
    // One frame of dt real seconds.
    void Frame(float dt) { loop->RunFrame(dt); }

    // The fighter from its template, placed at `at` and given full health, as a level does.
    game::PlayerItemView& AddFighter(Vec3 at = {0, 0, 0}) {
        auto tpl = engine::Assets::Load<engine::Template>("Prefab/Role/Player");
        EXPECT_TRUE(tpl);
        engine::GameObject* spawn = scene().CreateObject("PlayerRoot");
        spawn->transform().SetPosition(at);
        engine::GameObject* go = engine::Instantiate(*tpl, &spawn->transform());
        if (!mgr().itemView) mgr().itemView = std::make_unique<game::PlayerItemView>();
        mgr().itemView->Init(go);
        mgr().itemView->SetData(&spawn->transform());
        mgr().itemView->SetBlood(game::PlayerMgr::DEFAULT_PLAYER_BLOOD);
        return *mgr().itemView;
    }

    // The recognizer from its template, as the manager's Init takes it.
    void AddRecognizer() {
        auto tpl = engine::Assets::Load<engine::Template>("Prefab/Env/Recognizer");
        ASSERT_TRUE(tpl);
        mgr().recognizer = engine::Instantiate(*tpl)->GetComponent<game::Recognizer>();
        ASSERT_TRUE(mgr().recognizer);
    }

    // Screen pixels from fractions of the screen (origin bottom-left).
    static Vec2 Px(float fx, float fy) { return {fx * kWidth, fy * kHeight}; }
    // The point of the drawing surface under a pixel: the surface's front face at z = 9.9.
    Vec3 SurfacePoint(Vec2 pixel) const {
        engine::Ray ray = camera->ScreenPointToRay(Vec3(pixel, 0));
        float t = (9.9f - ray.origin.z) / ray.direction.z;
        return ray.origin + ray.direction * t;
    }

    static game::Args Pointer(engine::PointerEventKind kind, Vec2 at) {
        engine::PointerEventData e;
        e.kind = kind;
        e.position = at;
        return {e};
    }
    static void Down(Vec2 at) { game::Send::SendMsg(game::SendType::CtrlDown, Pointer(engine::PointerEventKind::Down, at)); }
    static void Drag(Vec2 at) { game::Send::SendMsg(game::SendType::CtrlDrag, Pointer(engine::PointerEventKind::Drag, at)); }
    static void Up(Vec2 at) { game::Send::SendMsg(game::SendType::CtrlUp, Pointer(engine::PointerEventKind::Up, at)); }

    // A drag through the points, one sample per frame, between a down and an up.
    void Stroke(const std::vector<Vec2>& pixels) {
        Down(pixels.front());
        for (size_t i = 1; i < pixels.size(); ++i) {
            Frames(1);
            Drag(pixels[i]);
        }
        Frames(1);
        Up(pixels.back());
    }

    // Frames until the trace holds `count` recognitions. Recognition runs on worker threads,
    // which a busy single core may not schedule for a while: the frames are spaced in real
    // time too (at most about five seconds), as a running game's are.
    std::vector<nlohmann::json> Recognitions(const TraceCapture& trace, size_t count) {
        for (int i = 0; i < 2500 && trace.Lines("recognized").size() < count; ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return trace.Lines("recognized");
    }

    const std::vector<Vec2>& GesturePoints() { return mgr().data.lines.back().points; }

    engine::Camera* camera = nullptr;
    engine::BoxCollider* surface = nullptr;
    std::unique_ptr<engine::StandardFrame> loop;
};

}  // namespace player_test
