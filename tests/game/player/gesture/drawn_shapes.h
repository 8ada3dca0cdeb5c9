// Strokes as a person draws them with a finger, for the recognizer tests: wobbly, unevenly
// fast, of any size, start point, direction and slight tilt. Seeded, so every run draws the
// same strokes. Header-only: the test build only compiles *_test.cpp files.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "engine/core/math.h"

namespace gesture_test {

using engine::Vec2;
using Path = std::function<Vec2(float)>;  // s in 0..1 along the stroke -> point, unit size
constexpr float kTau = 6.2831853f;

// Our own mapping from raw bits: std distributions differ between standard libraries.
class Rng {
  public:
    explicit Rng(uint64_t seed) : gen(seed) {}
    float Range(float min, float max) {
        return min + (max - min) * float(double(gen() >> 11) / 9007199254740992.0);
    }
    int Int(int min, int max) { return min + int(gen() % uint64_t(max - min + 1)); }  // inclusive
    bool Chance(float p) { return Range(0, 1) < p; }

  private:
    std::mt19937_64 gen;
};

// Arc-length parametrised polyline through the vertices.
inline Path Polyline(std::vector<Vec2> v) {
    std::vector<float> len{0};
    for (size_t i = 1; i < v.size(); ++i) len.push_back(len.back() + glm::length(v[i] - v[i - 1]));
    return [v, len](float s) {
        float at = std::clamp(s, 0.0f, 1.0f) * len.back();
        size_t i = 1;
        while (i + 1 < v.size() && len[i] < at) ++i;
        float seg = len[i] - len[i - 1];
        return seg > 0 ? v[i - 1] + (v[i] - v[i - 1]) * ((at - len[i - 1]) / seg) : v[i];
    };
}

// Replaces each inner corner by a short curve, the way a fingertip rounds a corner.
inline std::vector<Vec2> RoundCorners(const std::vector<Vec2>& v, float radius) {
    if (radius <= 0 || v.size() < 3) return v;
    std::vector<Vec2> out{v.front()};
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        Vec2 a =
            v[i] + glm::normalize(v[i - 1] - v[i]) * std::min(radius, glm::length(v[i - 1] - v[i]) * 0.4f);
        Vec2 b =
            v[i] + glm::normalize(v[i + 1] - v[i]) * std::min(radius, glm::length(v[i + 1] - v[i]) * 0.4f);
        for (int k = 0; k <= 6; ++k) {
            float t = k / 6.0f;
            out.push_back((1 - t) * (1 - t) * a + 2 * t * (1 - t) * v[i] + t * t * b);
        }
    }
    out.push_back(v.back());
    return out;
}

// How the hand distorts a path. Fractions are of the stroke's size.
struct Hand {
    float wobble = 0.03f;      // slow drift
    float jitter = 0.004f;     // noise per touch sample
    float speedChange = 0.5f;  // 0: even speed; towards 1: long slow and fast stretches
    int samples = 120;         // touch samples along the stroke
};

inline Hand RandomHand(Rng& rng) {
    return {rng.Range(0.01f, 0.04f), rng.Range(0.0f, 0.008f), rng.Range(0.0f, 0.8f), rng.Int(25, 300)};
}

// Samples the path at uneven speed and adds drift and noise.
inline std::vector<Vec2> Trace(const Path& path, const Hand& hand, Rng& rng) {
    float f = rng.Range(0.5f, 2.0f), phase = rng.Range(0, kTau);
    std::vector<float> at{0};
    for (int j = 1; j < hand.samples; ++j)
        at.push_back(at.back() + 1 + hand.speedChange * std::sin(kTau * f * j / hand.samples + phase));
    float wf[2] = {rng.Range(0.5f, 2.5f), rng.Range(0.5f, 2.5f)},
          wp[2] = {rng.Range(0, kTau), rng.Range(0, kTau)};
    std::vector<Vec2> out;
    for (float a : at) {
        float s = a / at.back();
        Vec2 drift(std::sin(kTau * wf[0] * s + wp[0]), std::cos(kTau * wf[1] * s + wp[1]));
        Vec2 noise(rng.Range(-1, 1), rng.Range(-1, 1));
        out.push_back(path(s) + drift * hand.wobble + noise * hand.jitter);
    }
    return out;
}

// Moves the unit-size stroke to its place on the screen: size in pixels, tilt in degrees.
inline std::vector<Vec2> Place(std::vector<Vec2> points, float size, float tiltDegrees, Vec2 centre) {
    float c = std::cos(tiltDegrees * engine::math::kDeg2Rad),
          s = std::sin(tiltDegrees * engine::math::kDeg2Rad);
    for (Vec2& p : points) p = centre + size * Vec2(c * p.x - s * p.y, s * p.x + c * p.y);
    return points;
}

// The game's own sampling: touch samples at least minStep apart, each step filled with ten
// points that repeat the joint, as the drawn line does.
inline std::vector<Vec2> AsGameStroke(const std::vector<Vec2>& samples, float minStep) {
    std::vector<Vec2> out{samples.front()};
    Vec2 last = samples.front();
    for (Vec2 p : samples) {
        if (glm::length(p - last) <= minStep) continue;
        for (int k = 0; k < 9; ++k) out.push_back(last + (p - last) * (k / 10.0f));
        out.push_back(p);
        last = p;
    }
    return out;
}

// ---- The shapes to recognise (unit size, y up, centred near the origin) ----

struct CircleShape {
    float aspect = 1;        // height / width
    float startDegrees = 0;  // where the finger lands
    float turns = 1;         // negative: clockwise; below 1 stops short, above 1 overshoots
};

inline Path Circle(CircleShape c) {
    return [=](float s) {
        float a = c.startDegrees * engine::math::kDeg2Rad + kTau * c.turns * s;
        return Vec2(0.5f * std::cos(a), 0.5f * c.aspect * std::sin(a));
    };
}

inline CircleShape RandomCircle(Rng& rng) {
    return {rng.Range(0.8f, 1.25f), rng.Range(0, 360), rng.Range(0.93f, 1.06f) * (rng.Chance(0.5f) ? 1 : -1)};
}

struct TriangleShape {
    bool pointingDown = false;
    float height = 0.87f;  // apex to base, the base being 1 wide
    float apexShift = 0;   // sideways, fraction of the base
    float baseTilt = 0;    // one base corner higher than the other
    int startCorner = 0;   // 0 apex, 1 right, 2 left
    bool clockwise = true;
    float endGap = 0;  // negative stops short of the start, positive runs past it
    float cornerRadius = 0;
};

inline Path Triangle(TriangleShape t) {
    float h = t.pointingDown ? -t.height : t.height;
    std::vector<Vec2> corners{
        {t.apexShift, h / 2}, {0.5f, -h / 2 + t.baseTilt}, {-0.5f, -h / 2 - t.baseTilt}};
    if (t.clockwise == t.pointingDown) std::swap(corners[1], corners[2]);
    std::rotate(corners.begin(), corners.begin() + t.startCorner % 3, corners.end());
    corners.push_back(corners[0] + (corners[0] - corners[2]) * t.endGap);
    return Polyline(RoundCorners(corners, t.cornerRadius));
}

inline TriangleShape RandomTriangle(Rng& rng, bool pointingDown) {
    return {pointingDown,  rng.Range(0.75f, 1.1f), rng.Range(-0.1f, 0.1f),   rng.Range(-0.06f, 0.06f),
            rng.Int(0, 2), rng.Chance(0.5f),       rng.Range(-0.08f, 0.06f), rng.Range(0.0f, 0.08f)};
}

// ---- Strokes that are no shape ----

inline Path Line(float degrees) {
    float a = degrees * engine::math::kDeg2Rad;
    return Polyline({Vec2(0), Vec2(std::cos(a), std::sin(a))});
}

// Up and down strokes along x: /\/\ ...
inline Path Zigzag(int segments, float height) {
    std::vector<Vec2> v;
    for (int i = 0; i <= segments; ++i) v.push_back({float(i) / segments, float(i % 2) * height});
    return Polyline(v);
}

// A wave along x.
inline Path Squiggle(float periods, float amplitude, float phase) {
    return [=](float s) { return Vec2(s, amplitude * std::sin(kTau * periods * s + phase)); };
}

// Back and forth over a patch: random turning points joined by rounded strokes.
inline Path Scribble(Rng& rng) {
    std::vector<Vec2> v;
    for (int i = 0, n = rng.Int(8, 20); i < n; ++i) v.push_back({rng.Range(0, 1), rng.Range(0, 0.8f)});
    return Polyline(RoundCorners(v, 0.08f));
}

// Where and how large a stroke lands on the screen.
struct Placement {
    float size = 300;  // pixels
    float tiltDegrees = 0;
    Vec2 centre{400, 600};
    float gameStep = 0;  // > 0: sampled as the drawn line does, steps of this fraction of size
};

inline std::vector<Vec2> Draw(const Path& path, const Hand& hand, const Placement& at, Rng& rng) {
    std::vector<Vec2> points = Place(Trace(path, hand, rng), at.size, at.tiltDegrees, at.centre);
    return at.gameStep > 0 ? AsGameStroke(points, at.gameStep * at.size) : points;
}

inline Placement RandomPlacement(Rng& rng, float maxTiltDegrees) {
    float size = std::exp(rng.Range(std::log(0.5f), std::log(900.0f)));
    return {size,
            rng.Range(-maxTiltDegrees, maxTiltDegrees),
            {rng.Range(-1000, 1000), rng.Range(-1000, 1000)},
            rng.Chance(0.3f) ? rng.Range(0.025f, 0.075f) : 0.0f};
}

}  // namespace gesture_test
