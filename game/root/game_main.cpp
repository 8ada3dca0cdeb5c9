#include "game/root/game_main.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/platform/host.h"
#include "game/player/gesture/recognize_tool.h"
#include "game/root/game_setup.h"
#include "game/root/run_save.h"

namespace game {
namespace {

// Tears the world down while every service it calls into still exists; left to the exit
// handlers, the scene would outlive the audio mixer it unregisters from.
int EndRun(int code) {
    engine::Singletons::ResetAll();
    return code;
}

// Starts the game once the save folder holds what earlier runs left there. The frames run
// here natively; a browser runs them from its animation frames after this has returned.
int StartGame(const std::shared_ptr<engine::Application>& app, const std::filesystem::path& saveDir) {
    if (!SetUpGame(*app, saveDir)) return EndRun(1);
    return engine::host::RunFrames([app] { return app->Step(); }, [app] { return EndRun(app->Finish()); });
}

}  // namespace

int GameMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    engine::ParseResult parsed = engine::ParseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "flingfist: %s\n%s", parsed.error.c_str(), engine::UsageText().c_str());
        return 2;
    }
    const engine::Options& options = parsed.options;
    if (options.help) {
        std::fputs(engine::UsageText().c_str(), stdout);
        return 0;
    }
    if (!options.recognizeFile.empty()) return RunRecognizeTool(options.recognizeFile, std::cout);

    auto app = std::make_shared<engine::Application>(options);
    if (!app->Start()) return EndRun(1);
    const std::filesystem::path saveDir = RunSaveDir(app->options());
    auto code = std::make_shared<int>(0);
    engine::host::MountPersistent(saveDir, [app, saveDir, code] { *code = StartGame(app, saveDir); });
    return *code;
}

}  // namespace game
