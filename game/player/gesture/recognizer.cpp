#include "game/player/gesture/recognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/player/gesture/gesture_normalize.h"

namespace game::GestureRecognizer {
namespace {

// Unordered patterns try every stroke order (L! of them); past this many strokes only the
// drawing's own order is tried so a many-stroke drawing cannot stall its caller.
constexpr size_t kMaxPermutedLines = 6;

using Order = std::vector<size_t>;

void Permute(Order& order, size_t low, std::vector<Order>& out) {
    if (low + 1 >= order.size()) {
        out.push_back(order);
        return;
    }
    Permute(order, low + 1, out);
    for (size_t i = low + 1; i < order.size(); ++i) {
        std::swap(order[low], order[i]);
        Permute(order, low + 1, out);
        std::swap(order[low], order[i]);
    }
}

// The drawing's own order first, then the other permutations when a pattern can use them.
std::vector<Order> StrokeOrders(size_t lineCount, const PatternList& patterns) {
    Order own(lineCount);
    for (size_t i = 0; i < lineCount; ++i) own[i] = i;
    bool wanted = lineCount > 1 && std::any_of(patterns.begin(), patterns.end(), [&](const auto& p) {
                      return p && !p->useLinesOrder && p->gesture.lines.size() == lineCount;
                  });
    if (!wanted) return {own};
    if (lineCount > kMaxPermutedLines) {
        engine::Log::Warning("Recognizer: " + std::to_string(lineCount) +
                             " strokes are too many to try in every order; using the drawn order");
        return {own};
    }
    std::vector<Order> orders;
    Permute(own, 0, orders);
    return orders;
}

bool IsDrawable(const GestureData& data) {
    for (size_t i = 0; i < data.lines.size(); ++i) {
        const auto& points = data.lines[i].points;
        if (points.empty()) {
            engine::Log::Error("Recognizer: stroke " + std::to_string(i) + " has no points");
            return false;
        }
        auto bad = std::find_if(points.begin(), points.end(),
                                [](Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
        if (bad != points.end()) {
            engine::Log::Error("Recognizer: stroke " + std::to_string(i) + " point " +
                               std::to_string(bad - points.begin()) + " is not a finite number");
            return false;
        }
    }
    return true;
}

std::vector<Vec2> Reversed(const std::vector<Vec2>& points) {
    return {points.rbegin(), points.rend()};
}

// A normalised pattern with its lines reversed too when either direction is allowed.
struct PreparedPattern {
    GestureData shape;
    std::vector<std::vector<Vec2>> reversed;
};

PreparedPattern Prepare(GestureData shape, bool useDirections) {
    PreparedPattern out{std::move(shape), {}};
    if (!useDirections) {
        for (const GestureLine& line : out.shape.lines) out.reversed.push_back(Reversed(line.points));
    }
    return out;
}

Score CompareOrder(const GestureData& drawing, const Order& order, const PreparedPattern& pattern) {
    Score sum{0, 0, 0};
    size_t lineCount = order.size();
    for (size_t i = 0; i < lineCount; ++i) {
        const auto& d = drawing.lines[order[i]].points;
        const GestureLine& p = pattern.shape.lines[i];
        Score s = ListScore(d, p.points, p.closedLine);
        if (!pattern.reversed.empty()) {
            Score r = ListScore(d, pattern.reversed[i], p.closedLine);
            if (r >= s) s = r;  // ties take the reversed line
        }
        sum.positionDistance += s.positionDistance;
        sum.curvatureDistance += s.curvatureDistance;
        sum.angleDistance += s.angleDistance;
    }
    float n = static_cast<float>(lineCount);
    return {sum.positionDistance / n, sum.curvatureDistance / n, sum.angleDistance / n};
}

}  // namespace

struct Recognizer::Best {
    Score score = Score::MaxDistance();
    std::shared_ptr<const GesturePattern> pattern;
    size_t index = 0;

    // Strictly better, or as good from an earlier pattern, so threads never change the answer.
    bool Beats(const Best& other) const {
        if (!pattern) return false;
        if (score > other.score) return true;
        return other.pattern && score.score() == other.score.score() && index < other.index;
    }
};

struct Recognizer::Search {
    const GestureData& drawing;  // normalised
    const std::vector<Order>& orders;
    bool normalizeScale;
    Best& overall;  // written only under the recognizer's lock
};

const RecognitionResult& RecognitionResult::Empty() {
    static const RecognitionResult empty;
    return empty;
}

void Recognizer::SearchSlice(const Search& search, size_t begin, size_t end) const {
    Best best;
    size_t lineCount = search.drawing.lines.size();
    for (size_t index = begin; index < end; ++index) {
        const auto& pattern = patterns[index];
        if (!pattern || pattern->gesture.lines.size() != lineCount || lineCount == 0) continue;
        auto shape = Normalize(pattern->gesture, search.normalizeScale, Detail);
        if (!shape) continue;  // reported by Recognize before the search
        PreparedPattern prepared = Prepare(std::move(*shape), pattern->useLinesDirections);
        size_t candidates = pattern->useLinesOrder ? 1 : search.orders.size();
        for (size_t c = 0; c < candidates; ++c) {
            Score s = CompareOrder(search.drawing, search.orders[c], prepared);
            if (s > best.score) best = {s, pattern, index};
        }
    }
    Merge(search, best);
}

// On the calling thread, in pattern order: the search's own threads never log.
void Recognizer::ReportEmptyPatterns(size_t lineCount) const {
    for (const auto& pattern : patterns) {
        if (!pattern || pattern->gesture.lines.size() != lineCount || lineCount == 0) continue;
        for (const GestureLine& line : pattern->gesture.lines) {
            if (!line.points.empty()) continue;
            engine::Log::Error("Recognizer: pattern \"" + pattern->id + "\" has a line without points; skipped");
            break;
        }
    }
}

void Recognizer::Merge(const Search& search, const Best& best) const {
    std::lock_guard lock(mutex);
    if (best.Beats(search.overall)) search.overall = best;
}

std::optional<RecognitionResult> Recognizer::Recognize(const GestureData& data, bool normalizeScale) const {
    // A deterministic run keeps the machine's speed out of everything, this measurement too.
    const bool timed = !engine::Time::deterministic();
    auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
    if (!IsDrawable(data)) return std::nullopt;
    GestureData drawing = Normalize(data, normalizeScale, Detail).value();  // every line has points
    std::vector<Order> orders = StrokeOrders(drawing.lines.size(), patterns);
    ReportEmptyPatterns(drawing.lines.size());

    Best overall;
    Search search{drawing, orders, normalizeScale, overall};
    size_t count = patterns.size();
    size_t slices = std::min(static_cast<size_t>(std::max(numberOfThreads, 1)), count);
    std::vector<std::thread> workers;
    for (size_t j = 1; j < slices; ++j) {
        size_t begin = count * j / slices, end = count * (j + 1) / slices;
        try {
            workers.emplace_back([this, &search, begin, end] { SearchSlice(search, begin, end); });
        } catch (const std::system_error&) {
            SearchSlice(search, begin, end);  // no thread to be had: search it here instead
        }
    }
    if (slices > 0) SearchSlice(search, 0, count / slices);
    for (std::thread& worker : workers) worker.join();

    float seconds = 0;
    if (timed) {
        auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        seconds = static_cast<float>(elapsed.count()) / 1000.0f;
    }
    return RecognitionResult{overall.pattern, overall.score, seconds};
}

}  // namespace game::GestureRecognizer
