// The longest frames of a headless autoplay run over several arenas: the game as `--headless
// --autoplay --dt 1/60 --seed 2 --ads instant --seconds 90` runs it, start-up, menus, battles,
// won screens and the arena changes between them. Each frame's time is the game's own work
// (the frame timing hook); a frame that put a resource into the asset cache is counted as a
// loading frame. Counters: the longest frame and the longest after the start-up frames, the
// longest game-logic frame, and how many frames past start-up loaded something.
// Under callgrind (--collect-atstart=no) each frame past start-up that loaded something or took
// longer than the threshold is dumped on its own ("frame N"), so its instructions can be read.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/headless_run.h"
#include "engine/app/application.h"
#include "engine/app/frame_timing.h"
#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "game/root/game_setup.h"
#include "game/root/run_save.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define FF_HAVE_CALLGRIND 1
#endif

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrames = 90 * 60;
constexpr int kStartUpFrames = 4;  // the launch scene's frames, behind the loading window
constexpr double kDumpAboveMs = 40.0;  // under callgrind a frame runs some fifty times slower

void BM_AutoplayLongestFrames(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const ffbench::TempDir scratch("ff_loading_bench");
    if (scratch.path().empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::filesystem::path& dir = scratch.path();
    double longest = 0, longestPlaying = 0, longestLogic = 0;
    int longestPlayingFrame = 0, loadingFrames = 0;
    for (auto _ : state) {
        engine::Application app(ffbench::HeadlessAutoplay(dir, kFrameTime, 2));
        if (!app.Start() || !game::SetUpGame(app, game::RunSaveDir(app.options()))) {
            state.SkipWithError("the game did not start");
            break;
        }
        engine::FrameTimes times;
        app.SetFrameTiming(&times);
        for (int f = 0; f < kFrames; ++f) {
            const size_t cached = engine::Assets::CachedCount();
#ifdef FF_HAVE_CALLGRIND
            CALLGRIND_TOGGLE_COLLECT;
#endif
            app.Frame();
#ifdef FF_HAVE_CALLGRIND
            CALLGRIND_TOGGLE_COLLECT;
#endif
            const double ms = times.Total() * 1e3;
            const bool loaded = engine::Assets::CachedCount() != cached;
            longest = std::max(longest, ms);
            if (f < kStartUpFrames) continue;
            loadingFrames += loaded ? 1 : 0;
            longestLogic = std::max(longestLogic, times[engine::FramePhase::GameLogic] * 1e3);
            if (ms > longestPlaying) {
                longestPlaying = ms;
                longestPlayingFrame = f;
            }
#ifdef FF_HAVE_CALLGRIND
            if (RUNNING_ON_VALGRIND && (loaded || ms > kDumpAboveMs)) {
                CALLGRIND_DUMP_STATS_AT(("frame " + std::to_string(f)).c_str());
            } else {
                CALLGRIND_ZERO_STATS;
            }
#endif
        }
        app.SetFrameTiming(nullptr);
    }
    state.counters["longest_ms"] = longest;
    state.counters["longest_playing_ms"] = longestPlaying;
    state.counters["longest_playing_frame"] = longestPlayingFrame;
    state.counters["longest_logic_ms"] = longestLogic;
    state.counters["loading_frames"] = loadingFrames;
}
BENCHMARK(BM_AutoplayLongestFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
