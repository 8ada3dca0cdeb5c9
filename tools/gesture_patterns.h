// The shipped gesture patterns, as the text of their content files (content/Gestures/*.json).
// tools/make_gesture_patterns.cpp writes them; a unit test regenerates them and compares.
// Header-only so both can use it without a build target of their own.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace tools {

struct PatternPoint {
    double x, y;
};

// Four decimals keep the files short and identical on every platform.
inline std::string PatternNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", std::abs(v) < 5e-5 ? 0.0 : v);
    return text;
}

// One stroke that may be drawn in either direction and, when closed, from any point.
inline std::string StrokePatternJson(const std::string& id, const std::vector<PatternPoint>& points,
                                     bool closed) {
    std::string text =
        "{\n  \"id\": \"" + id + "\",\n  \"useLinesOrder\": false,\n  \"useLinesDirections\": false,\n";
    text += "  \"gesture\": {\n    \"lines\": [\n      {\n        \"closedLine\": " +
            std::string(closed ? "true" : "false") + ",\n        \"points\": [\n";
    for (size_t i = 0; i < points.size(); ++i) {
        text += "          [" + PatternNumber(points[i].x) + ", " + PatternNumber(points[i].y) + "]";
        text += i + 1 < points.size() ? ",\n" : "\n";
    }
    return text + "        ]\n      }\n    ]\n  }\n}\n";
}

inline std::string ClosedPatternJson(const std::string& id, const std::vector<PatternPoint>& points) {
    return StrokePatternJson(id, points, true);
}

inline std::string OpenPatternJson(const std::string& id, const std::vector<PatternPoint>& points) {
    return StrokePatternJson(id, points, false);
}

// A circle of 64 corners in the unit square; the recognizer resamples it evenly.
inline std::vector<PatternPoint> CirclePoints() {
    std::vector<PatternPoint> points;
    for (int i = 0; i < 64; ++i) {
        double a = 2 * 3.14159265358979323846 * i / 64;
        points.push_back({0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)});
    }
    return points;
}

// Equilateral, centred in the unit square; y up, so pointing up puts the apex at the top.
inline std::vector<PatternPoint> TrianglePoints(bool pointingDown) {
    double h = std::sqrt(3.0) / 2, low = 0.5 - h / 2, high = 0.5 + h / 2;
    if (pointingDown) return {{0.5, low}, {0.0, high}, {1.0, high}};
    return {{0.5, high}, {1.0, low}, {0.0, low}};
}

// Four corners, height / width = aspect, centred in the unit square; turned 45 degrees when
// diamond.
inline std::vector<PatternPoint> QuadPoints(double aspect, bool diamond) {
    double w = aspect > 1 ? 0.5 / aspect : 0.5, h = aspect > 1 ? 0.5 : 0.5 * aspect;
    if (diamond) return {{0.5, 0.5 + h}, {0.5 + w, 0.5}, {0.5, 0.5 - h}, {0.5 - w, 0.5}};
    return {{0.5 - w, 0.5 + h}, {0.5 + w, 0.5 + h}, {0.5 + w, 0.5 - h}, {0.5 - w, 0.5 - h}};
}

// Each corner replaced by a quarter-round curve of the given radius (fraction of the shorter
// side), the way a fingertip draws a corner.
inline std::vector<PatternPoint> Rounded(const std::vector<PatternPoint>& corners, double radius) {
    std::vector<PatternPoint> out;
    size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        PatternPoint prev = corners[(i + n - 1) % n], at = corners[i], next = corners[(i + 1) % n];
        auto toward = [&](PatternPoint p) {
            double dx = p.x - at.x, dy = p.y - at.y, len = std::sqrt(dx * dx + dy * dy);
            return PatternPoint{at.x + dx / len * radius, at.y + dy / len * radius};
        };
        PatternPoint a = toward(prev), b = toward(next);
        for (int k = 0; k <= 4; ++k) {
            double t = k / 4.0;
            out.push_back({(1 - t) * (1 - t) * a.x + 2 * t * (1 - t) * at.x + t * t * b.x,
                           (1 - t) * (1 - t) * a.y + 2 * t * (1 - t) * at.y + t * t * b.y});
        }
    }
    return out;
}

// Turned by the given degrees about the centre of the unit square.
inline std::vector<PatternPoint> Turned(std::vector<PatternPoint> points, double degrees) {
    double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
    for (PatternPoint& p : points)
        p = {0.5 + c * (p.x - 0.5) - s * (p.y - 0.5), 0.5 + s * (p.x - 0.5) + c * (p.y - 0.5)};
    return points;
}

// An open arc of the circle of CirclePoints, from the right going counter-clockwise.
inline std::vector<PatternPoint> ArcPoints(double turns) {
    std::vector<PatternPoint> points;
    for (int i = 0; i <= 48; ++i) {
        double a = 2 * 3.14159265358979323846 * turns * i / 48;
        points.push_back({0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)});
    }
    return points;
}

// File name (under content/Gestures/) and text of every shipped pattern. Only the three skill
// ids cast anything; the others are shapes players draw by accident, there so that such a
// stroke resembles one of them more than a skill shape.
inline std::vector<std::pair<std::string, std::string>> GesturePatternFiles() {
    return {{"Circle.json", ClosedPatternJson("Circle", CirclePoints())},
            {"Triangle.json", ClosedPatternJson("Triangle", TrianglePoints(false))},
            {"TriangleDown.json", ClosedPatternJson("TriangleDown", TrianglePoints(true))},
            {"Square.json", ClosedPatternJson("Square", Rounded(QuadPoints(1, false), 0.18))},
            {"SquareTurnedLeft.json",
             ClosedPatternJson("SquareTurnedLeft", Turned(Rounded(QuadPoints(1, false), 0.12), 20))},
            {"SquareTurnedRight.json",
             ClosedPatternJson("SquareTurnedRight", Turned(Rounded(QuadPoints(1, false), 0.12), -20))},
            {"Diamond.json", ClosedPatternJson("Diamond", QuadPoints(1, true))},
            {"WideRectangle.json", ClosedPatternJson("WideRectangle", QuadPoints(0.5, false))},
            {"TallRectangle.json", ClosedPatternJson("TallRectangle", QuadPoints(2.0, false))},
            {"U.json", OpenPatternJson("U", {{0.1, 1}, {0.1, 0.2}, {0.5, 0}, {0.9, 0.2}, {0.9, 1}})}};
}

}  // namespace tools
