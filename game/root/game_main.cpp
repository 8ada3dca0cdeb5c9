#include "game/root/game_main.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "game/root/game_setup.h"
#include "game/player/gesture/recognize_tool.h"

namespace game {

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

    engine::Application app(options);
    int code = 1;
    if (app.Start() && SetUpGame(app)) code = app.Run();
    // Tear the world down while every service it calls into still exists; left to the exit
    // handlers, the scene would outlive the audio mixer it unregisters from.
    engine::Singletons::ResetAll();
    return code;
}

}  // namespace game
