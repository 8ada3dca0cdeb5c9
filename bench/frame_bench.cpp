// A sixty-second battle's frame, phase by phase. The real game runs as `--headless --autoplay
// --dt 1/60 --seed 7 --trace --probe 0.25` would: the bot presses FIGHT! and flings the fighter
// at the nearest enemy, and once arena 1's battle is on, eight more enemies from the shipped
// templates (every kind, the cannon standing) join its one, so ten ragdolls fight. The fighter
// cannot be hurt and the enemies have health to spare, so the brawl lasts the whole minute.
// Every frame builds the draw list and the renderer's plan through the null device (a headless
// run has no GL context) and writes the trace. One iteration is the whole minute; the counters
// give each phase's mean, 99th percentile and worst frame in milliseconds, and its 99th
// percentile as a share of its budget (above 1: over budget). The budgets and the measured
// split are in docs/performance.md.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/app/frame_timing.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene.h"
#include "game/battle/battle_mgr.h"
#include "game/core/send.h"
#include "game/enemy/enemy_mgr.h"
#include "game/player/player_mgr.h"
#include "game/root/game_setup.h"
#include "game/ui/bonus_type.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kBattleFrames = 60 * 60;
constexpr int kLongestWaitForBattle = 30 * 60;  // frames of menus before the bot's first fight

// Budgets per frame on a phone's core, of a 16.7 ms frame; this machine's core is taken to be
// kPhoneSlowdown times as fast, so here a phase must stay under its budget divided by that.
constexpr double kPhoneSlowdown = 2.0;
struct Phase {
    engine::FramePhase phase;
    const char* name;
    double phoneBudgetMs;
};
constexpr Phase kPhases[] = {
    {engine::FramePhase::Physics, "physics", 2.5},
    {engine::FramePhase::GameLogic, "logic", 1.0},
    {engine::FramePhase::Draw, "draw", 2.0},
    {engine::FramePhase::Trace, "trace", 0.25},
};

// The eight who join arena 1's bat: every kind, in a crescent ahead of the fighter.
struct Joiner {
    game::EnemyWeaponType weapon;
    float x, z;
};
constexpr Joiner kJoiners[] = {
    {game::EnemyWeaponType::Plunger, -5, 1},   {game::EnemyWeaponType::Gun, -3, 5},
    {game::EnemyWeaponType::CrossBow, 3, 5},   {game::EnemyWeaponType::Shield, 5, 1},
    {game::EnemyWeaponType::Cannon, 0, 7},     {game::EnemyWeaponType::DoubleAxe, -5, -4},
    {game::EnemyWeaponType::BaseBall, 5, -4},  {game::EnemyWeaponType::Plunger, -2, 2},
};
constexpr int kToughBlood = 1 << 24;

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ff_frame_bench_XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

engine::Options BattleRun(const std::filesystem::path& dir) {
    engine::Options o;
    o.headless = true;
    o.autoplay = true;
    o.fixedFrameTime = kFrameTime;
    o.seed = 7;
    o.traceFile = (dir / "trace.jsonl").string();
    o.probeSeconds = 0.25f;
    o.ads = "instant";
    o.saveDir = (dir / "save").string();
    return o;
}

bool BattleIsOn() {
    game::PlayerItemView* fighter = game::PlayerMgr::Instance().ItemView();
    return game::BattleMgr::Instance().state == game::BattleState::Game && fighter &&
           fighter->State != game::RoleState::None && !game::EnemyMgr::Instance().EnemyItemViewList().empty();
}

// Facing the fighter's start, so they walk in at once.
void AddJoiners() {
    game::EnemyMgr& enemies = game::EnemyMgr::Instance();
    engine::Vec3 fighterAt = game::PlayerMgr::Instance().ItemView()->BodyTR->position();
    for (const Joiner& j : kJoiners) {
        engine::GameObject* marker = engine::Scene::Current().CreateObject("Joiner");
        marker->transform().SetPosition({j.x, 0, j.z});
        float yaw = std::atan2(fighterAt.x - j.x, fighterAt.z - j.z) * 57.29578f;
        marker->transform().SetEulerAngles({0, yaw, 0});
        bool walks = j.weapon != game::EnemyWeaponType::Cannon;
        if (enemies.CreateView(j.weapon, &marker->transform(), walks)) ++enemies.CreateCount;
    }
    for (const auto& v : enemies.EnemyItemViewList()) v->SetBlood(kToughBlood);
    enemies.SetTarget();
    game::PlayerMgr::Instance().ItemView()->curBonusType = game::BonusType::Invulnerability;
}

// Nearest rank: the smallest time no more than (1 - q) of the frames exceed.
double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
    return v[std::clamp<size_t>(rank, 1, v.size()) - 1];
}

double Mean(const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return sum / static_cast<double>(v.size());
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& ms, double budgetMs) {
    double p99 = Quantile(ms, 0.99);
    state.counters[name + "_ms"] = Mean(ms);
    state.counters[name + "_p99_ms"] = p99;
    state.counters[name + "_worst_ms"] = *std::max_element(ms.begin(), ms.end());
    if (budgetMs > 0) state.counters[name + "_p99_of_budget"] = p99 / budgetMs;
}

// Counts posts of one kind on the bus, to show the brawl goes on while it is measured.
struct PostCounter {
    explicit PostCounter(game::SendType type) : type(type) { game::Send::RegisterMsg(type, game::Listen(this, &PostCounter::On)); }
    ~PostCounter() { game::Send::UnregisterMsg(type, game::Listen(this, &PostCounter::On)); }
    void On(const game::Args&) { ++count; }
    game::SendType type;
    long count = 0;
};

int FightingEnemies() {
    int n = 0;
    for (const auto& v : game::EnemyMgr::Instance().EnemyItemViewList()) {
        game::RoleState s = v->State;
        n += s == game::RoleState::Move || s == game::RoleState::DrawMove || s == game::RoleState::ATK ? 1 : 0;
    }
    return n;
}

// The minute itself, reported into state's counters.
void PlayMinute(benchmark::State& state, engine::Application& app) {
    std::error_code ignored;
    const std::filesystem::path trace = app.options().traceFile;
    const auto traceBefore = std::filesystem::file_size(trace, ignored);
    std::vector<std::vector<double>> phaseMs(engine::kFramePhaseCount);
    std::vector<double> frameMs;
    PostCounter blows(game::SendType::EnemyATK), hits(game::SendType::PlayerATK);
    engine::FrameTimes times;
    app.SetFrameTiming(&times);
    for (auto _ : state) {
        for (int f = 0; f < kBattleFrames; ++f) {
            app.Frame();
            for (int p = 0; p < engine::kFramePhaseCount; ++p) phaseMs[p].push_back(times.seconds[p] * 1e3);
            frameMs.push_back(times.Total() * 1e3);
        }
    }
    app.SetFrameTiming(nullptr);
    for (const Phase& p : kPhases)
        Report(state, p.name, phaseMs[static_cast<int>(p.phase)], p.phoneBudgetMs / kPhoneSlowdown);
    Report(state, "frame", frameMs, 0);
    double seconds = double(frameMs.size()) * kFrameTime;
    state.counters["enemy_blows_per_s"] = double(blows.count) / seconds;
    state.counters["fighter_hits_per_s"] = double(hits.count) / seconds;
    state.counters["trace_bytes_per_frame"] =
        double(std::filesystem::file_size(trace, ignored) - traceBefore) / double(frameMs.size());
    state.counters["enemies_fighting"] = FightingEnemies();
    state.counters["bodies"] = double(engine::Physics::World().BodyCount());
    game::PlayerItemView* fighter = game::PlayerMgr::Instance().ItemView();
    state.counters["fighter_standing"] = fighter && fighter->State != game::RoleState::Die ? 1 : 0;
}

void BM_BattleFrameSplit(benchmark::State& state) {
    engine::Log::SetStderr(false);
    TempDir dir;
    {
        engine::Application app(BattleRun(dir.path()));
        if (dir.path().empty() || !app.Start() || !game::SetUpGame(app)) {
            state.SkipWithError("the game did not start");
        } else {
            for (int i = 0; i < kLongestWaitForBattle && !BattleIsOn(); ++i) app.Frame();
            if (!BattleIsOn()) {
                state.SkipWithError("the bot did not reach a battle");
            } else {
                AddJoiners();
                PlayMinute(state, app);
            }
        }
        // The world goes while the application's services still exist, as in the executable.
        engine::Singletons::ResetAll();
    }
    engine::Time::Reset();
}
BENCHMARK(BM_BattleFrameSplit)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
