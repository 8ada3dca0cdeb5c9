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

// One closed stroke that may be drawn from any point and in either direction.
inline std::string ClosedPatternJson(const std::string& id, const std::vector<PatternPoint>& points) {
    std::string text =
        "{\n  \"id\": \"" + id + "\",\n  \"useLinesOrder\": false,\n  \"useLinesDirections\": false,\n";
    text +=
        "  \"gesture\": {\n    \"lines\": [\n      {\n        \"closedLine\": true,\n        \"points\": [\n";
    for (size_t i = 0; i < points.size(); ++i) {
        text += "          [" + PatternNumber(points[i].x) + ", " + PatternNumber(points[i].y) + "]";
        text += i + 1 < points.size() ? ",\n" : "\n";
    }
    return text + "        ]\n      }\n    ]\n  }\n}\n";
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

// File name (under content/Gestures/) and text of every shipped pattern.
inline std::vector<std::pair<std::string, std::string>> GesturePatternFiles() {
    return {{"Circle.json", ClosedPatternJson("Circle", CirclePoints())},
            {"Triangle.json", ClosedPatternJson("Triangle", TrianglePoints(false))},
            {"TriangleDown.json", ClosedPatternJson("TriangleDown", TrianglePoints(true))}};
}

}  // namespace tools
