#include "game/player/gesture/recognizer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/player/gesture/gesture_normalize.h"
#include "game/player/gesture/prepared_pattern.h"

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

// A drawing's lines in one stroke order against a pattern: the per-line triples averaged.
Score CompareOrder(const std::vector<DrawnLine>& drawing, const Order& order,
                   const PreparedPattern& pattern) {
    Score sum{0, 0, 0};
    size_t lineCount = order.size();
    for (size_t i = 0; i < lineCount; ++i) {
        Score s = CompareLine(drawing[order[i]], pattern.lines[i], -1.0f).value();  // no bar: always a value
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

struct Recognizer::PreparedSet {
    PatternList sources;                                   // the list it was built from
    std::vector<std::optional<PreparedPattern>> patterns;  // by index; none: skipped
};

struct Recognizer::Search {
    const std::vector<DrawnLine>& drawing;  // normalised
    const PreparedSet& prepared;
    const std::vector<Order>& orders;
    Best& overall;  // written only under the recognizer's lock
};

const RecognitionResult& RecognitionResult::Empty() {
    static const RecognitionResult empty;
    return empty;
}

std::shared_ptr<const Recognizer::PreparedSet> Recognizer::Prepared(bool normalizeScale) const {
    std::lock_guard lock(preparedMutex);
    auto& set = prepared[normalizeScale ? 1 : 0];
    if (set && set->sources == patterns) return set;
    auto built = std::make_shared<PreparedSet>();
    built->sources = patterns;
    for (const auto& pattern : patterns) {
        built->patterns.push_back(pattern ? PreparePattern(pattern, normalizeScale, Detail) : std::nullopt);
    }
    set = std::move(built);
    return set;
}

void Recognizer::SearchSlice(const Search& search, size_t begin, size_t end) const {
    Best best;
    size_t lineCount = search.drawing.size();
    auto candidate = [&](size_t index) -> const PreparedPattern* {
        const auto& pattern = search.prepared.patterns[index];
        return pattern && pattern->lines.size() == lineCount && lineCount > 0 ? &*pattern : nullptr;
    };
    if (lineCount == 1) {
        // One stroke: each pattern's bounds from the positions first. Then, most promising first,
        // a pattern's bounds are worked out in full where they reach the best exact score so far
        // (the bar), and a pattern compared once its full bound is the highest left, so patterns
        // are compared in order of their full bound; most are done with at their bound.
        const DrawnLine& line = search.drawing[0];
        struct Entry {
            size_t index;
            const PreparedPattern* pattern;
            std::span<float> bounds, sums;
            float bound;
            bool refined;
            LineBound largest;  // once refined
        };
        std::vector<Entry> entries;
        entries.reserve(end - begin);
        size_t size = 0;
        for (size_t index = begin; index < end; ++index) {
            if (const PreparedPattern* p = candidate(index)) {
                entries.push_back({index, p, {}, {}, 0, false, {}});
                size += BoundsSize(p->lines[0]);
            }
        }
        // Every entry is written before it is read: no need to clear them first.
        std::unique_ptr<float[]> scratch(
            new float[2 * size]);  // the web build has no make_unique_for_overwrite
        std::span<float> bounds(scratch.get(), size), sums(scratch.get() + size, size);
        size_t used = 0;
        for (Entry& e : entries) {
            size_t shifts = BoundsSize(e.pattern->lines[0]);
            e.bounds = bounds.subspan(used, shifts);
            e.sums = sums.subspan(used, shifts);
            used += shifts;
            e.bound = BoundLine(line, e.pattern->lines[0], e.bounds, e.sums);
        }
        while (!entries.empty()) {
            auto top = std::max_element(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
                return a.bound < b.bound;  // the first of equal bounds
            });
            float bar = best.score.score();
            if (top->bound < bar) break;  // no pattern left reaches the bar
            if (!top->refined) {
                top->largest = RefineBoundLine(line, top->pattern->lines[0], bar, top->bounds, top->sums);
                top->bound = top->largest.Largest();
                top->refined = true;
                continue;
            }
            // The average over one line is that line's own triple.
            std::optional<Score> s = CompareLine(line, top->pattern->lines[0], bar, top->bounds, top->largest);
            // A tie goes to the earlier pattern, as in a search in pattern order.
            if (s && (*s > best.score || (best.pattern && s->score() == bar && top->index < best.index)))
                best = {*s, top->pattern->source, top->index};
            entries.erase(top);
        }
    } else {
        for (size_t index = begin; index < end; ++index) {
            const PreparedPattern* p = candidate(index);
            if (!p) continue;
            size_t candidates = p->source->useLinesOrder ? 1 : search.orders.size();
            for (size_t c = 0; c < candidates; ++c) {
                Score s = CompareOrder(search.drawing, search.orders[c], *p);
                if (s > best.score) best = {s, p->source, index};
            }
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
            engine::Log::Error("Recognizer: pattern \"" + pattern->id +
                               "\" has a line without points; skipped");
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
    std::shared_ptr<const PreparedSet> set = Prepared(normalizeScale);
    GestureData normalised = Normalize(data, normalizeScale, Detail).value();  // every line has points
    std::vector<DrawnLine> drawing;
    drawing.reserve(normalised.lines.size());
    for (GestureLine& line : normalised.lines) drawing.emplace_back(std::move(line.points), laneWidth);
    std::vector<Order> orders = StrokeOrders(drawing.size(), patterns);
    ReportEmptyPatterns(drawing.size());

    Best overall;
    Search search{drawing, *set, orders, overall};
    size_t count = set->patterns.size();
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
        auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        seconds = static_cast<float>(elapsed.count()) / 1000.0f;
    }
    return RecognitionResult{overall.pattern, overall.score, seconds};
}

}  // namespace game::GestureRecognizer
