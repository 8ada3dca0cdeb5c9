// The recognizer's search and scoring written the plain way, for the tests to hold the real one
// to: every pattern normalised on every call, every stroke order, every start point of a loop
// as a full shifted copy with its own directions and turns. Slow on purpose; only the
// normalisation is shared with the game (it has tests of its own). Header-only: the test build
// only compiles *_test.cpp files.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "game/player/gesture/gesture_normalize.h"
#include "game/player/gesture/recognizer.h"

namespace gesture_test {

namespace gr = game::GestureRecognizer;
using engine::Vec2;

struct PlainTriple {
    float position = 0, curvature = 0, angle = 0;
};

inline float PlainClamp01(float v) {
    return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

inline float PlainScore(const PlainTriple& t) {
    auto f = [](float d) { return PlainClamp01(1.0f - d / 50.0f); };
    return PlainClamp01((4 * f(t.position) + f(t.curvature) + f(t.angle)) / 6.0f);
}

inline float PlainDirection(Vec2 from, Vec2 to) {
    float degrees = std::atan2(to.y - from.y, to.x - from.x) * engine::math::kRad2Deg;
    return degrees < 0 ? degrees + 360.0f : degrees;
}

inline float PlainDeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d < 0) d += 360.0f;
    return d > 180.0f ? d - 360.0f : d;
}

inline std::vector<float> PlainDirections(const std::vector<Vec2>& p) {
    int n = int(p.size());
    std::vector<float> out;
    for (int i = 0; i < n; ++i)
        out.push_back(PlainDirection(p[std::max(i - 10, 0)], p[std::min(i + 10, n - 1)]));
    return out;
}

inline std::vector<float> PlainCurvatures(const std::vector<Vec2>& p) {
    int n = int(p.size());
    std::vector<float> out(10, 0.0f);
    if (n - 10 >= 11) {
        for (int i = 10; i <= n - 11; ++i)
            out.push_back(PlainDeltaAngle(PlainDirection(p[i - 10], p[i]), PlainDirection(p[i], p[i + 10])));
    }
    out.resize(out.size() + 10, 0.0f);
    return out;
}

// The drawn line's directions and turns (da, ca) are the same for every copy of the pattern.
inline PlainTriple PlainOpen(const std::vector<Vec2>& a, const std::vector<float>& da,
                             const std::vector<float>& ca, const std::vector<Vec2>& b) {
    PlainTriple t;
    for (size_t i = 0; i < a.size(); ++i) t.position += glm::length(a[i] - b[i]) / 1.4142135f;
    std::vector<float> cb = PlainCurvatures(b);
    for (size_t i = 0; i < std::min({a.size(), ca.size(), cb.size()}); ++i)
        t.curvature += std::abs(ca[i] - cb[i]) / 360.0f;
    std::vector<float> db = PlainDirections(b);
    for (size_t i = 0; i < a.size(); ++i) t.angle += std::abs(PlainDeltaAngle(da[i], db[i])) / 360.0f;
    return t;
}

inline PlainTriple PlainList(const std::vector<Vec2>& a, const std::vector<Vec2>& b, bool closed) {
    std::vector<float> da = PlainDirections(a), ca = PlainCurvatures(a);
    if (!closed) return PlainOpen(a, da, ca, b);
    if (b.empty()) return {};
    PlainTriple best;
    for (size_t s = 0; s < b.size(); ++s) {
        std::vector<Vec2> shifted;
        for (size_t k = 0; k <= b.size(); ++k) shifted.push_back(b[(s + k) % b.size()]);
        PlainTriple t = PlainOpen(a, da, ca, shifted);
        if (s == 0 || PlainScore(t) > PlainScore(best)) best = t;
    }
    return best;
}

inline void PlainPermute(std::vector<size_t>& order, size_t low, std::vector<std::vector<size_t>>& out) {
    if (low + 1 >= order.size()) {
        out.push_back(order);
        return;
    }
    PlainPermute(order, low + 1, out);
    for (size_t i = low + 1; i < order.size(); ++i) {
        std::swap(order[low], order[i]);
        PlainPermute(order, low + 1, out);
        std::swap(order[low], order[i]);
    }
}

struct PlainResult {
    std::optional<size_t> pattern;  // index into the pattern list
    PlainTriple score{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                      std::numeric_limits<float>::max()};
};

// One thread, patterns in index order, strictly better replaces (at most six strokes).
inline PlainResult PlainRecognize(const gr::PatternList& patterns, const gr::GestureData& data,
                                  bool normalizeScale = true) {
    gr::GestureData drawing = gr::Normalize(data, normalizeScale, 100).value();
    size_t lines = drawing.lines.size();
    std::vector<size_t> own(lines);
    for (size_t i = 0; i < lines; ++i) own[i] = i;
    std::vector<std::vector<size_t>> orders;
    PlainPermute(own, 0, orders);
    PlainResult best;
    for (size_t index = 0; index < patterns.size(); ++index) {
        const gr::GesturePattern& pattern = *patterns[index];
        if (pattern.gesture.lines.size() != lines || lines == 0) continue;
        gr::GestureData shape = gr::Normalize(pattern.gesture, normalizeScale, 100).value();
        size_t candidates = pattern.useLinesOrder ? 1 : orders.size();
        for (size_t c = 0; c < candidates; ++c) {
            PlainTriple sum;
            for (size_t i = 0; i < lines; ++i) {
                const auto& d = drawing.lines[orders[c][i]].points;
                const gr::GestureLine& p = shape.lines[i];
                PlainTriple s = PlainList(d, p.points, p.closedLine);
                if (!pattern.useLinesDirections) {
                    std::vector<Vec2> reversed(p.points.rbegin(), p.points.rend());
                    PlainTriple r = PlainList(d, reversed, p.closedLine);
                    if (PlainScore(r) >= PlainScore(s)) s = r;
                }
                sum.position += s.position;
                sum.curvature += s.curvature;
                sum.angle += s.angle;
            }
            float n = float(lines);
            PlainTriple average{sum.position / n, sum.curvature / n, sum.angle / n};
            if (PlainScore(average) > PlainScore(best.score)) best = {index, average};
        }
    }
    return best;
}

}  // namespace gesture_test
