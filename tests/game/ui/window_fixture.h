// A world for window tests: a 750 x 1334 screen, the interface root from its template, a frame
// loop that runs routines and tweens, a log journal, and helpers to press on-screen elements.
// WindowFixture reads the shipped content; a derived fixture may point the assets at a folder of
// its own first (SetUpContent).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/standard_frame.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"
#include "game/ui/ui_root_two_d.h"
#include "game/ui/window_mgr.h"

namespace game::test {

struct LogLine {
    engine::LogLevel level;
    std::string text;
};

class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        sink_ = engine::Log::AddSink([this](engine::LogLevel level, std::string_view text) {
            logs.push_back({level, std::string(text)});
        });
        engine::Layers::Load((engine::Assets::DefaultRoot() / "ProjectSettings.json").string());
        SetUpContent();
        engine::Canvas::SetScreenSize({750, 1334});
        root = UIRootTwoD::CreateDefault();
        ASSERT_NE(root, nullptr) << LogText();
        loop = std::make_unique<engine::StandardFrame>(engine::Scene::Current());
    }

    void TearDown() override { engine::Log::RemoveSink(sink_); }

    virtual void SetUpContent() {}

    engine::Scene& scene() { return engine::Scene::Current(); }
    WindowMgr& windows() { return WindowMgr::Instance(); }

    // Frames of dt real seconds each, until at least `seconds` of real time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) loop->RunFrame(dt);
    }
    void RunFrames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) loop->RunFrame(dt);
    }

    // The lines logged as errors since the test began.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (const auto& l : logs) {
            if (l.level == engine::LogLevel::Error) out.push_back(l.text);
        }
        return out;
    }

    std::string LogText() const {
        std::string out;
        for (const auto& l : logs) out += std::string(engine::LogLevelName(l.level)) + ": " + l.text + "\n";
        return out;
    }

    // Centre of an element on the screen, in pixels.
    static engine::Vec2 CentreOf(const engine::GameObject& go) {
        auto* rt = go.GetComponent<engine::RectTransform>();
        if (!rt) return {-1, -1};
        engine::RectF r = rt->ScreenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }
    // A press and release in the middle of the element, through the event system.
    static void Tap(const engine::GameObject& go) {
        engine::EventSystem::Inject(engine::PointerEventKind::Click, CentreOf(go), 0);
    }

    std::vector<LogLine> logs;
    UIRootTwoD* root = nullptr;
    std::unique_ptr<engine::StandardFrame> loop;

private:
    int sink_ = 0;
};

// A folder that holds the test's own content files; removed with the fixture.
class TempContent {
public:
    TempContent() {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        dir_ = std::filesystem::temp_directory_path() / ("ff-windows-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~TempContent() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::filesystem::path& dir() const { return dir_; }

    void Write(const std::string& file, const std::string& text) const {
        std::filesystem::path path = dir_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    void Copy(const std::string& file) const {
        std::filesystem::path to = dir_ / file;
        std::filesystem::create_directories(to.parent_path());
        std::filesystem::copy_file(engine::Assets::DefaultRoot() / file, to,
                                   std::filesystem::copy_options::overwrite_existing);
    }

private:
    std::filesystem::path dir_;
};

}  // namespace game::test
