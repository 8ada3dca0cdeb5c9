// Labelled sets of finger strokes for measuring how often a stroke casts: the three skill
// shapes drawn carelessly, and the shapes players draw by accident (four-cornered shapes,
// letters, arcs, zigzags, lines, scribbles). Two hands draw them: a traced hand (drawn_shapes.h:
// drift, noise, uneven speed) and a finger hand (a fingertip chasing the path, so corners round
// off and overshoot, sampled at 60 Hz and stepped as the drawn line steps). Seeded: a set is the
// same on every run; different seeds give sets that share nothing. Header-only.
#pragma once

#include <string>
#include <vector>

#include "game/player/gesture/drawn_shapes.h"

namespace gesture_test {

struct LabelledStroke {
    std::string family;  // what was drawn
    std::string skill;   // the skill id it is meant to cast; empty: none
    std::vector<Vec2> points;
};

// ---- Paths, unit size, centred near the origin, y up ----

// A closed polygon through the corners, starting at corner `start`, either way round, ending
// short of its start (gap < 0) or past it (gap > 0), corners rounded.
inline Path Polygon(std::vector<Vec2> corners, int start, bool reverse, float gap, float radius) {
    if (reverse) std::reverse(corners.begin(), corners.end());
    std::rotate(corners.begin(), corners.begin() + start % corners.size(), corners.end());
    Vec2 first = corners[0], last = corners.back();
    corners.push_back(first);
    if (gap < 0) corners.back() = first + (last - first) * -gap;
    if (gap > 0) corners.push_back(first + (corners[1] - first) * gap);
    return Polyline(RoundCorners(corners, radius));
}

inline Path RandomQuad(Rng& rng, float aspect, bool diamond) {
    float w = 0.5f, h = 0.5f * aspect;
    auto j = [&] { return rng.Range(-0.06f, 0.06f); };
    std::vector<Vec2> c =
        diamond ? std::vector<Vec2>{{0 + j(), h + j()}, {w + j(), j()}, {j(), -h + j()}, {-w + j(), j()}}
                : std::vector<Vec2>{
                      {-w + j(), h + j()}, {w + j(), h + j()}, {w + j(), -h + j()}, {-w + j(), -h + j()}};
    return Polygon(c, rng.Int(0, 3), rng.Chance(0.5f), rng.Range(-0.12f, 0.08f), rng.Range(0, 0.1f));
}

inline Path RandomOpen(Rng& rng, std::vector<Vec2> corners) {
    for (Vec2& c : corners) c += Vec2(rng.Range(-0.05f, 0.05f), rng.Range(-0.05f, 0.05f));
    if (rng.Chance(0.5f)) std::reverse(corners.begin(), corners.end());
    return Polyline(RoundCorners(corners, rng.Range(0, 0.08f)));
}

inline Path RandomArc(Rng& rng) {
    float start = rng.Range(0, 360), turns = rng.Range(0.35f, 0.75f) * (rng.Chance(0.5f) ? 1 : -1);
    return Circle({rng.Range(0.7f, 1.3f), start, turns});
}

// Two half turns in opposite senses, top to bottom, either way round.
inline Path RandomS(Rng& rng) {
    float width = rng.Range(0.7f, 1.3f), sign = rng.Chance(0.5f) ? 1.0f : -1.0f;
    return [=](float s) {
        bool upper = s < 0.5f;
        float u = upper ? s / 0.5f : (s - 0.5f) / 0.5f;
        float a = (upper ? 30.0f + 240.0f * u : 90.0f - 240.0f * u) * engine::math::kDeg2Rad;
        Vec2 centre(0, upper ? 0.25f : -0.25f);
        Vec2 p = centre + 0.25f * Vec2(std::cos(a) * width, std::sin(a));
        return Vec2(sign * p.x, p.y);
    };
}

// ---- Hands ----

struct FingerHand {
    float seconds;    // to draw the whole path
    float stiffness;  // of the chase, per second
    float damping;    // ratio; below 1 overshoots corners
    float tremor;     // fraction of the size
    float speedWave;  // 0: even pace
};

inline FingerHand RandomFinger(Rng& rng) {
    return {rng.Range(0.4f, 1.2f), rng.Range(40, 90), rng.Range(0.6f, 1.0f), rng.Range(0.002f, 0.012f),
            rng.Range(0, 0.6f)};
}

// The fingertip follows a point running along the path; samples at 60 Hz, in unit size.
inline std::vector<Vec2> FingerTrace(const Path& path, const FingerHand& hand, Rng& rng) {
    constexpr float kStep = 1.0f / 240, kSample = 1.0f / 60;
    float phase = rng.Range(0, kTau), waves = rng.Range(0.5f, 2), tremorPhase = rng.Range(0, kTau);
    Vec2 p = path(0), v(0);
    std::vector<Vec2> out{p};
    float sinceSample = 0, total = hand.seconds + 0.06f;
    for (float t = kStep; t <= total; t += kStep) {
        float u = std::min(t / hand.seconds, 1.0f);
        float s = u + hand.speedWave / (kTau * waves) *
                          (std::sin(kTau * waves * u + phase) - std::sin(phase)) * (1 - u) * u * 4;
        Vec2 target = path(std::clamp(s, 0.0f, 1.0f));
        float w = hand.stiffness;
        v += (w * w * (target - p) - 2 * hand.damping * w * v) * kStep;
        p += v * kStep;
        if ((sinceSample += kStep) >= kSample) {
            sinceSample = 0;
            Vec2 tremor(std::sin(37 * t + tremorPhase), std::cos(29 * t + 2 * tremorPhase));
            out.push_back(p + tremor * hand.tremor +
                          Vec2(rng.Range(-1, 1), rng.Range(-1, 1)) * hand.tremor * 0.5f);
        }
    }
    return out;
}

// A stroke of either hand, placed on a phone screen (pixels), stepped as the drawn line is
// when `stepped`: samples at least 15 px apart, ten points per step.
inline std::vector<Vec2> DrawBy(bool finger, const Path& path, Rng& rng, float maxTilt) {
    float size = rng.Range(120, 650), tilt = rng.Range(-maxTilt, maxTilt);
    Vec2 centre(rng.Range(200, 550), rng.Range(300, 1000));
    std::vector<Vec2> unit =
        finger ? FingerTrace(path, RandomFinger(rng), rng) : Trace(path, RandomHand(rng), rng);
    std::vector<Vec2> placed = Place(unit, size, tilt, centre);
    return finger || rng.Chance(0.5f) ? AsGameStroke(placed, 15) : placed;
}

// ---- Sets ----

// Intended shapes: count of each of the three, half by each hand.
inline std::vector<LabelledStroke> IntendedShapes(uint64_t seed, int count) {
    Rng rng(seed);
    std::vector<LabelledStroke> out;
    for (int i = 0; i < count; ++i) {
        bool finger = i % 2 == 0;
        CircleShape c{rng.Range(0.75f, 1.3f), rng.Range(0, 360),
                      rng.Range(0.9f, 1.1f) * (rng.Chance(0.5f) ? 1 : -1)};
        out.push_back({"circle", "Circle", DrawBy(finger, Circle(c), rng, 25)});
        for (bool down : {false, true}) {
            TriangleShape t{
                down,          rng.Range(0.7f, 1.15f), rng.Range(-0.15f, 0.15f), rng.Range(-0.07f, 0.07f),
                rng.Int(0, 2), rng.Chance(0.5f),       rng.Range(-0.1f, 0.08f),  rng.Range(0, 0.1f)};
            out.push_back({down ? "downward triangle" : "triangle", down ? "TriangleDown" : "Triangle",
                           DrawBy(finger, Triangle(t), rng, 15)});
        }
    }
    return out;
}

// Accidental shapes: count of each family, half by each hand.
inline std::vector<LabelledStroke> AccidentalShapes(uint64_t seed, int count) {
    Rng rng(seed);
    std::vector<LabelledStroke> out;
    auto add = [&](const char* family, const Path& path, float maxTilt, bool finger) {
        out.push_back({family, "", DrawBy(finger, path, rng, maxTilt)});
    };
    for (int i = 0; i < count; ++i) {
        bool f = i % 2 == 0;
        add("square", RandomQuad(rng, rng.Range(0.85f, 1.15f), false), 12, f);
        add("wide rectangle", RandomQuad(rng, rng.Range(0.45f, 0.75f), false), 10, f);
        add("tall rectangle", RandomQuad(rng, rng.Range(1.35f, 2.0f), false), 10, f);
        add("diamond", RandomQuad(rng, rng.Range(0.8f, 1.3f), true), 10, f);
        add("zigzag", Zigzag(rng.Int(3, 6), rng.Range(0.3f, 1)), 30, f);
        add("line", Line(rng.Range(0, 360)), 0, f);
        add("arc", RandomArc(rng), 0, f);
        add("scribble", Scribble(rng), 180, f);
        add("L", RandomOpen(rng, {{-0.3f, 0.5f}, {-0.3f, -0.5f}, {0.3f, -0.5f}}), 10, f);
        add("V", RandomOpen(rng, {{-0.4f, 0.5f}, {0, -0.5f}, {0.4f, 0.5f}}), 10, f);
        add("U", RandomOpen(rng, {{-0.4f, 0.5f}, {-0.4f, -0.3f}, {0, -0.5f}, {0.4f, -0.3f}, {0.4f, 0.5f}}),
            10, f);
        add("S", RandomS(rng), 10, f);
    }
    return out;
}

}  // namespace gesture_test
