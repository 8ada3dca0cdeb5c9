#include "game/player/gesture/gesture_normalize.h"

#include <algorithm>
#include <cassert>
#include <limits>

namespace game::GestureRecognizer {
namespace {

struct Bounds {
    Vec2 min{std::numeric_limits<float>::max()};
    Vec2 max{std::numeric_limits<float>::lowest()};
};

Bounds BoundsOf(const GestureData& data) {
    Bounds b;
    for (const GestureLine& line : data.lines) {
        for (Vec2 p : line.points) {
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
    }
    return b;
}

// Fractions of the total length at each point. Doubles so that float coordinates near the
// float limit cannot overflow the sum; a zero length leaves every fraction NaN.
std::vector<double> LengthFractions(const std::vector<Vec2>& points) {
    std::vector<double> t(points.size(), 0.0);
    for (size_t i = 1; i < points.size(); ++i) {
        double dx = double(points[i].x) - points[i - 1].x, dy = double(points[i].y) - points[i - 1].y;
        t[i] = t[i - 1] + std::sqrt(dx * dx + dy * dy);
    }
    double total = t.back();
    for (double& v : t) v /= total;
    return t;
}

// In place: Normalize scales its own copy, and a copy of every line per stroke is not free.
void ScaleInPlace(GestureData& data) {
    // Doubles: the box of float coordinates near the float limit is wider than a float holds.
    Bounds b = BoundsOf(data);
    glm::dvec2 min(b.min), size = glm::dvec2(b.max) - min;
    double side = std::max(size.x, size.y);
    glm::dvec2 corner = min + size * 0.5 - glm::dvec2(side * 0.5);
    for (GestureLine& line : data.lines) {
        for (Vec2& p : line.points) {
            p = side > 0 ? Vec2(glm::clamp((glm::dvec2(p) - corner) / side, 0.0, 1.0)) : Vec2(0);
        }
    }
}

}  // namespace

GestureLine CloseLine(const GestureLine& line) {
    GestureLine out;
    out.closedLine = line.closedLine;
    bool closing = line.closedLine && !line.points.empty();
    out.points.reserve(line.points.size() + (closing ? 1 : 0));  // the closing point without a second copy
    out.points = line.points;
    if (closing) {
        Vec2 first = line.points.front(), last = line.points.back();
        out.points.push_back(last + (first - last) * 0.99f);
    }
    return out;
}

GestureData ScaleToUnitSquare(const GestureData& data) {
    GestureData out = data;
    ScaleInPlace(out);
    return out;
}

GestureLine Resample(const GestureLine& line, int detail) {
    assert(!line.points.empty());
    const std::vector<Vec2>& p = line.points;
    std::vector<double> t = LengthFractions(p);
    GestureLine out;
    out.closedLine = line.closedLine;
    out.points.reserve(detail + 1);
    size_t seg = 0;  // fractions only grow, so the first matching segment never moves back
    for (int k = 0; k <= detail; ++k) {
        double u = double(k) / detail;
        while (seg + 1 < p.size() && !(t[seg + 1] >= u)) ++seg;
        if (seg + 1 >= p.size() || !(t[seg] <= u)) {
            out.points.push_back(u > 0.5 ? p.back() : p.front());
            continue;
        }
        double span = t[seg + 1] - t[seg];
        double f = span > 0 ? std::clamp((u - t[seg]) / span, 0.0, 1.0) : 0.0;
        glm::dvec2 from(p[seg]), to(p[seg + 1]);  // doubles: the step between floats may not fit one
        out.points.push_back(Vec2(from + (to - from) * f));
    }
    return out;
}

std::optional<GestureData> Normalize(const GestureData& data, bool normalizeScale, int detail) {
    GestureData closed;
    closed.lines.reserve(data.lines.size());
    for (const GestureLine& line : data.lines) {
        if (line.points.empty()) return std::nullopt;
        closed.lines.push_back(CloseLine(line));
    }
    if (normalizeScale) ScaleInPlace(closed);
    GestureData out;
    out.lines.reserve(closed.lines.size());
    for (const GestureLine& line : closed.lines) out.lines.push_back(Resample(line, detail));
    return out;
}

}  // namespace game::GestureRecognizer
