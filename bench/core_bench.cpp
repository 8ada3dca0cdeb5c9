// The spine's hot paths: a bus post to ten listeners and ten thousand waiting routines resumed
// in one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "game/core/send.h"

namespace {

// Times two fan-outs: one message reaching a list of registered listeners, and one frame tick
// resuming a crowd of suspended coroutines. Each handler bumps a counter that is passed to
// DoNotOptimize after the loop, and each benchmark resets the engine state it touched.
struct Listener {
    int hits = 0;
    void OnPost(const game::Args& args) { hits += static_cast<int>(args.size()); }
};

void BM_PostToTenListeners(benchmark::State& state) {
    std::vector<Listener> listeners(10);
    // The bus is handed addresses of vector elements, so the vector is sized up front and must not
    // grow afterwards.
    for (auto& l : listeners) game::Send::RegisterMsg(game::SendType::EnemyATK, game::Listen(&l, &Listener::OnPost));
    for (auto _ : state) game::Send::SendMsg(game::SendType::EnemyATK, game::Args{12});
    benchmark::DoNotOptimize(listeners[9].hits);
    engine::Singletons::ResetAll();
}
BENCHMARK(BM_PostToTenListeners);

engine::Routine WaitFrames(int* resumed) {
    // Never finishing keeps the same routines waiting for the next iteration.
    for (;;) {
        co_await engine::NextFrame{};
        ++*resumed;
    }
}

void BM_ResumeTenThousandRoutines(benchmark::State& state) {
    engine::RoutineScheduler scheduler;
    int resumed = 0;
    for (int i = 0; i < 10000; ++i) scheduler.Start(WaitFrames(&resumed));
    for (auto _ : state) {
        engine::Time::BeginFrame(1.0f / 60.0f);
        scheduler.Tick();
    }
    benchmark::DoNotOptimize(resumed);
    // Makes the reported rate count single resumptions, not frames.
    state.SetItemsProcessed(state.iterations() * 10000);
    engine::Time::Reset();
}
BENCHMARK(BM_ResumeTenThousandRoutines)->Unit(benchmark::kMicrosecond);

}  // namespace
