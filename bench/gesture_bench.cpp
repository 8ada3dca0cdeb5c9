// Recognition of one finger stroke against the shipped gesture patterns.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/player/draw_type.h"
#include "game/player/gesture/pattern_loader.h"

namespace {

namespace gr = game::GestureRecognizer;

const std::string kContent = std::string(FF_SOURCE_DIR) + "/content";

// A slightly wobbly loop of the given number of points, as a finger draws it.
gr::GestureData DrawnLoop(int points) {
    gr::GestureLine line;
    for (int i = 0; i < points; ++i) {
        float a = 6.4f * float(i) / float(points);
        float r = 150.0f + 6.0f * std::sin(5.0f * a);
        line.points.push_back({400 + r * std::cos(a), 700 + r * 0.9f * std::sin(a)});
    }
    return gr::GestureData{{line}};
}

// Finds numberOfThreads anywhere in the template, however its components are laid out.
int FindThreadCount(const nlohmann::json& node) {
    if (node.is_object()) {
        auto it = node.find("numberOfThreads");
        if (it != node.end() && it->is_number_integer()) return it->get<int>();
    }
    if (node.is_structured()) {
        for (const auto& child : node) {
            if (int n = FindThreadCount(child)) return n;
        }
    }
    return 0;
}

int TemplateThreadCount() {
    std::ifstream in(kContent + "/Prefab/Env/Recognizer.json");
    nlohmann::json root = in ? nlohmann::json::parse(in, nullptr, false) : nlohmann::json();
    return FindThreadCount(root);
}

void Run(benchmark::State& state, int threads, int points) {
    gr::Recognizer recognizer(gr::LoadGesturePatterns(kContent), threads);
    gr::GestureData stroke = DrawnLoop(points);
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.Recognize(stroke));
    state.SetLabel(std::to_string(recognizer.patterns.size()) + " patterns, " + std::to_string(threads) +
                   " threads");
}

// The three skill patterns alone, the set the game shipped before the accidental shapes.
void BM_Recognize1000PointsSkillPatternsOnly(benchmark::State& state) {
    gr::PatternList skills;
    for (const auto& p : gr::LoadGesturePatterns(kContent)) {
        if (game::DrawTypeForId(p->id) != game::DrawType::None) skills.push_back(p);
    }
    gr::Recognizer recognizer(skills, 1);
    gr::GestureData stroke = DrawnLoop(1000);
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.Recognize(stroke));
    state.SetLabel(std::to_string(skills.size()) + " patterns, 1 thread");
}
BENCHMARK(BM_Recognize1000PointsSkillPatternsOnly)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Recognize1000Points(benchmark::State& state) {
    Run(state, static_cast<int>(state.range(0)), 1000);
}
BENCHMARK(BM_Recognize1000Points)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The thread count the "Recognizer" template sets; 1 (the component's default) without one.
void BM_Recognize1000PointsTemplateThreads(benchmark::State& state) {
    int fromTemplate = TemplateThreadCount();
    Run(state, fromTemplate > 0 ? fromTemplate : 1, 1000);
    if (fromTemplate <= 0) state.SetLabel("no numberOfThreads in Prefab/Env/Recognizer.json: default 1");
}
BENCHMARK(BM_Recognize1000PointsTemplateThreads)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Shapes and non-shapes alike: the search drops start points against the best score found, so
// a stroke that resembles nothing costs more than a clean circle.
std::vector<gr::GestureData> MixedStrokes(int pointsPerSegment) {
    std::mt19937 gen(5);
    auto unit = [&] { return float(gen() >> 8) / float(1 << 24); };
    std::vector<gr::GestureData> out;
    for (int i = 0; i < 64; ++i) {
        std::vector<engine::Vec2> corners;
        int kind = i % 4;
        if (kind == 0) {
            for (int k = 0; k <= 24; ++k) {
                float a = 6.4f * k / 24 + unit();
                corners.push_back({std::cos(a) * (1 + 0.1f * unit()), std::sin(a) * (0.9f + 0.2f * unit())});
            }
        } else if (kind == 1) {
            float flip = i % 8 == 1 ? 1.0f : -1.0f;
            corners = {{0, flip}, {0.9f, -flip}, {-0.9f, -flip}, {0.05f, flip}};
        } else if (kind == 2) {
            for (int k = 0; k < 6; ++k) corners.push_back({float(k), float(k % 2) * (0.5f + unit())});
        } else {
            for (int k = 0; k < 12; ++k) corners.push_back({unit(), unit()});
        }
        gr::GestureLine line;
        for (size_t k = 0; k + 1 < corners.size(); ++k) {
            for (int t = 0; t < pointsPerSegment; ++t) {
                engine::Vec2 p =
                    corners[k] + (corners[k + 1] - corners[k]) * (float(t) / float(pointsPerSegment));
                line.points.push_back(p * 200.0f + engine::Vec2(unit(), unit()) * 3.0f);
            }
        }
        out.push_back(gr::GestureData{{line}});
    }
    return out;
}

void RunMixed(benchmark::State& state, int pointsPerSegment) {
    gr::Recognizer recognizer(gr::LoadGesturePatterns(kContent), 1);
    std::vector<gr::GestureData> strokes = MixedStrokes(pointsPerSegment);
    size_t next = 0, points = 0;
    for (const auto& s : strokes) points += s.lines[0].points.size();
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.Recognize(strokes[next++ % strokes.size()]));
    state.SetLabel(std::to_string(recognizer.patterns.size()) + " patterns, 1 thread, " +
                   std::to_string(points / strokes.size()) + " points a stroke on average");
}

// Ten points per segment, as the drawn line adds them (30 to 240 points a stroke).
void BM_RecognizeMixedStrokes(benchmark::State& state) {
    RunMixed(state, 10);
}
BENCHMARK(BM_RecognizeMixedStrokes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One kind of the mixed strokes at a time: 0 loops, 1 triangles, 2 zigzags, 3 scribbles; in the
// widest lanes the machine has, or four (as on ARM and the web).
void RunStrokesOfKind(benchmark::State& state, int laneWidth) {
    static const char* const kKinds[] = {"loops", "triangles", "zigzags", "scribbles"};
    gr::Recognizer recognizer(gr::LoadGesturePatterns(kContent), 1);
    recognizer.laneWidth = laneWidth;
    std::vector<gr::GestureData> strokes;
    std::vector<gr::GestureData> mixed = MixedStrokes(10);
    for (size_t i = static_cast<size_t>(state.range(0)); i < mixed.size(); i += 4)
        strokes.push_back(mixed[i]);
    size_t next = 0;
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.Recognize(strokes[next++ % strokes.size()]));
    state.SetLabel(std::string(kKinds[state.range(0)]) + ", " +
                   std::to_string(std::min(laneWidth, gr::WidestLanes())) + " lanes");
}

void BM_RecognizeStrokesOfKind(benchmark::State& state) {
    RunStrokesOfKind(state, gr::WidestLanes());
}
BENCHMARK(BM_RecognizeStrokesOfKind)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RecognizeStrokesOfKindFourLanes(benchmark::State& state) {
    RunStrokesOfKind(state, 4);
}
BENCHMARK(BM_RecognizeStrokesOfKindFourLanes)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same shapes drawn slowly: ten times the points.
void BM_RecognizeMixedStrokesLong(benchmark::State& state) {
    RunMixed(state, 100);
}
BENCHMARK(BM_RecognizeMixedStrokesLong)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Recognize100000Points(benchmark::State& state) {
    Run(state, 1, 100000);
}
BENCHMARK(BM_Recognize100000Points)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
