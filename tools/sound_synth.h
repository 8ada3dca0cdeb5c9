// The game's sound set, synthesised here so the repository owns every sample: the glove's
// whooshes, hits, shots, traps, skills, stings, the button tap and the two music loops
// (content/Sound/*.wav, 16-bit mono at 22050 Hz). tools/make_sounds.cpp writes them; a unit
// test regenerates them and compares the bytes.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace tools {

namespace synth {

constexpr int kRate = 22050;
constexpr double kTau = 2.0 * std::numbers::pi;

using Buffer = std::vector<double>;

inline size_t Frames(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }

// Noise from a fixed seed: the same sound every time it is made.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    double Next() {  // -1..1
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

// State-variable filter (trapezoidal, stable at any cutoff); cutoff and resonance may change
// every sample.
class Svf {
public:
    struct Out {
        double low, band, high;
    };
    Out Step(double in, double cutoff, double q) {
        double g = std::tan(std::numbers::pi * std::clamp(cutoff, 20.0, kRate * 0.45) / kRate);
        double k = 1.0 / std::max(q, 0.5);
        double a1 = 1.0 / (1.0 + g * (g + k)), a2 = g * a1, a3 = g * a2;
        double v3 = in - ic2_;
        double v1 = a1 * ic1_ + a2 * v3;
        double v2 = ic2_ + a2 * ic1_ + a3 * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, in - k * v1 - v2};
    }

private:
    double ic1_ = 0, ic2_ = 0;
};

// Exponential decay from 1 with a short linear attack (no click at the start).
inline double Env(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Rises over attack, holds, then falls to 0 over release ending at length.
inline double Hump(double t, double attack, double length) {
    if (t <= 0 || t >= length) return 0;
    if (t < attack) return std::sin(0.5 * std::numbers::pi * t / attack);
    double u = (t - attack) / (length - attack);
    return 0.5 * (1.0 + std::cos(std::numbers::pi * u));
}

// A sine whose frequency follows freq(t), added into out from start (wrapping when wrap).
inline void Tone(Buffer& out, size_t start, double seconds, const std::function<double(double)>& freq,
                 const std::function<double(double)>& amp, bool wrap = false) {
    double phase = 0;
    size_t n = Frames(seconds);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        size_t at = start + i;
        if (wrap) at %= out.size();
        else if (at >= out.size()) break;
        out[at] += std::sin(phase) * amp(t);
        phase += kTau * freq(t) / kRate;
        if (phase > kTau) phase -= kTau;
    }
}

// Noise through a filter whose cutoff follows cutoff(t); band keeps the band-pass output, else low-pass.
inline void FilteredNoise(Buffer& out, size_t start, double seconds, uint32_t seed,
                          const std::function<double(double)>& cutoff, double q,
                          const std::function<double(double)>& amp, bool band = true, bool wrap = false) {
    Noise noise(seed);
    Svf svf;
    size_t n = Frames(seconds);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        size_t at = start + i;
        if (wrap) at %= out.size();
        else if (at >= out.size()) break;
        Svf::Out o = svf.Step(noise.Next(), cutoff(t), q);
        out[at] += (band ? o.band : o.low) * amp(t);
    }
}

// A plucked string (Karplus-Strong): bright at first, mellowing as it rings.
inline void Pluck(Buffer& out, size_t start, double freq, double seconds, double gain, uint32_t seed,
                  double damping = 0.996, bool wrap = false) {
    Noise noise(seed);
    size_t period = std::max<size_t>(2, static_cast<size_t>(std::lround(kRate / freq)));
    Buffer line(period);
    for (double& v : line) v = noise.Next();
    size_t n = Frames(seconds);
    double prev = 0;
    for (size_t i = 0; i < n; ++i) {
        size_t k = i % period;
        double v = line[k];
        double next = line[(k + 1) % period];
        line[k] = damping * 0.5 * (v + next);
        double t = static_cast<double>(i) / kRate;
        double fade = t > seconds - 0.03 ? std::max(0.0, (seconds - t) / 0.03) : 1.0;
        double s = 0.5 * (v + prev);  // takes the fizz off the top
        prev = v;
        size_t at = start + i;
        if (wrap) at %= out.size();
        else if (at >= out.size()) break;
        out[at] += s * gain * fade * std::min(1.0, t / 0.002);
    }
}

// A band-limited-ish square: odd harmonics up to a ceiling, softened.
inline void Square(Buffer& out, size_t start, double freq, double seconds, const std::function<double(double)>& amp,
                   int harmonics = 7, bool wrap = false) {
    for (int h = 1; h <= harmonics * 2 - 1; h += 2) {
        if (freq * h > kRate * 0.4) break;
        double level = 1.0 / h;
        Tone(out, start, seconds, [=](double) { return freq * h; },
             [&, level](double t) { return amp(t) * level; }, wrap);
    }
}

inline double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

inline void SoftClip(Buffer& b, double drive) {
    for (double& v : b) v = std::tanh(v * drive) / std::tanh(drive);
}

// Takes off what lies near the file's top frequency: the player's device resamples the clip to
// its own rate, and edges left there ring past full scale. A loop is filtered around its seam
// (a second pass starts from the state the first left at the end), so it stays seamless.
inline void Smooth(Buffer& b, bool loop) {
    // A two-pole low-pass (RBJ biquad) at 7 kHz, Q 0.707.
    const double w = kTau * 7000.0 / kRate, alpha = std::sin(w) / (2 * 0.7071), cw = std::cos(w);
    const double a0 = 1 + alpha;
    const double b0 = (1 - cw) / 2 / a0, b1 = (1 - cw) / a0, b2 = b0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int pass = loop ? 0 : 1; pass < 2; ++pass) {
        for (double& v : b) {
            double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            if (pass == 1) v = y;
        }
    }
}

// Smooths, then scales so the loudest sample is peak.
inline void Normalize(Buffer& b, double peak, bool loop = false) {
    Smooth(b, loop);
    double m = 0;
    for (double v : b) m = std::max(m, std::abs(v));
    if (m <= 0) return;
    for (double& v : b) v *= peak / m;
}

// Fades the last seconds to silence, so a one-shot never ends on a step.
inline void FadeTail(Buffer& b, double seconds) {
    size_t n = std::min(b.size(), Frames(seconds));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / n;
}

inline std::vector<uint8_t> Wav(const Buffer& b) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* s) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(s[i]));
    };
    uint32_t dataBytes = static_cast<uint32_t>(b.size() * 2);
    out.reserve(44 + dataBytes);
    tag("RIFF");
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (double v : b) {
        long s = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        u16(static_cast<uint16_t>(static_cast<int16_t>(s)));
    }
    return out;
}

}  // namespace synth

namespace sounds {

using namespace synth;

// The glove cutting the air; level 1..3 grows with the stroke's speed: longer, brighter, louder.
inline Buffer Whoosh(int level) {
    double len = 0.18 + 0.06 * level;
    Buffer b(Frames(len));
    double lo = 350 + 150 * level, hi = 1200 + 700 * level;
    auto sweep = [=](double t) {
        double u = t / len;
        return lo + (hi - lo) * std::sin(std::numbers::pi * std::min(1.0, u * 1.15));
    };
    // A breathy body whose cutoff rises and falls with the glove, and a thin whistle above it.
    FilteredNoise(b, 0, len, 11 + level, sweep, 1.8, [=](double t) { return Hump(t, len * 0.45, len); }, false);
    FilteredNoise(b, 0, len, 97 + level, [=](double t) { return sweep(t) * 1.6; }, 6.0,
                  [=](double t) { return 0.25 * Hump(t, len * 0.5, len); });
    Normalize(b, 0.3 + 0.17 * level);
    return b;
}

// A glove landing: a low thump that drops in pitch, a slap of noise on top. Variants differ in
// weight and colour so a flurry does not sound like one sample.
inline Buffer Punch(int variant) {
    double len = 0.26;
    Buffer b(Frames(len));
    double f0 = 150 - 18 * variant, f1 = 48 + 4 * variant;
    Tone(b, 0, len, [=](double t) { return f1 + (f0 - f1) * std::exp(-t / 0.035); },
         [](double t) { return Env(t, 0.001, 0.07); });
    FilteredNoise(b, 0, 0.08, 31 + variant, [=](double t) { return (2600.0 - 500 * variant) * std::exp(-t / 0.03) + 300; },
                  0.9, [](double t) { return 0.9 * Env(t, 0.0005, 0.018); }, false);
    FilteredNoise(b, 0, 0.05, 71 + variant, [](double) { return 4200.0; }, 1.5,
                  [=](double t) { return (0.25 + 0.08 * variant) * Env(t, 0.0003, 0.006); });
    SoftClip(b, 2.2);
    FadeTail(b, 0.03);
    Normalize(b, 0.9);
    return b;
}

// A bat, a plunger or an axe striking: a wooden or metal knock with ringing partials.
inline Buffer WeaponHit(int variant) {
    double len = variant == 1 ? 0.3 : 0.45;
    Buffer b(Frames(len));
    Tone(b, 0, len, [](double t) { return 60 + 90 * std::exp(-t / 0.03); }, [](double t) { return 0.8 * Env(t, 0.001, 0.06); });
    std::vector<double> partials = variant == 1 ? std::vector<double>{410, 1035, 1730} : std::vector<double>{620, 1470, 2390, 3310};
    double ring = variant == 1 ? 0.05 : 0.13;
    for (size_t i = 0; i < partials.size(); ++i) {
        double p = partials[i];
        Tone(b, 0, len, [=](double) { return p; },
             [=](double t) { return 0.3 / (1.0 + i) * Env(t, 0.0008, ring / (1.0 + 0.4 * i)); });
    }
    FilteredNoise(b, 0, 0.06, 400 + variant, [](double) { return 3000.0; }, 0.8,
                  [](double t) { return 0.7 * Env(t, 0.0004, 0.012); });
    SoftClip(b, 1.8);
    FadeTail(b, 0.04);
    Normalize(b, 0.85);
    return b;
}

// A body going down for good: a heavy impact, a falling whistle, a bell of stars.
inline Buffer KnockOut() {
    double len = 1.1;
    Buffer b(Frames(len));
    Tone(b, 0, 0.5, [](double t) { return 40 + 110 * std::exp(-t / 0.05); }, [](double t) { return Env(t, 0.001, 0.14); });
    FilteredNoise(b, 0, 0.25, 5, [](double t) { return 200 + 2400 * std::exp(-t / 0.04); }, 0.8,
                  [](double t) { return 0.8 * Env(t, 0.001, 0.05); }, false);
    Tone(b, Frames(0.06), 0.8, [](double t) { return 900 * std::exp(-t * 1.6) + 14 * std::sin(kTau * 7 * t); },
         [](double t) { return 0.22 * Hump(t, 0.05, 0.8); });
    for (int k = 0; k < 3; ++k) {
        double f = Note(88 + 4 * k);
        Tone(b, Frames(0.12 + 0.11 * k), 0.5, [=](double) { return f; }, [](double t) { return 0.1 * Env(t, 0.002, 0.12); });
    }
    SoftClip(b, 1.6);
    FadeTail(b, 0.05);
    Normalize(b, 0.9);
    return b;
}

// A weapon torn off its holder: splintering cracks over a short knock.
inline Buffer WeaponBreak() {
    double len = 0.45;
    Buffer b(Frames(len));
    const double cracks[] = {0.0, 0.035, 0.06, 0.11, 0.16};
    for (int k = 0; k < 5; ++k) {
        double gain = 1.0 - 0.16 * k;
        FilteredNoise(b, Frames(cracks[k]), 0.07, 900 + k, [=](double) { return 1800.0 + 700 * k; }, 3.0,
                      [=](double t) { return gain * Env(t, 0.0005, 0.012); });
    }
    Tone(b, 0, 0.3, [](double t) { return 180 * std::exp(-t * 2.5) + 90; }, [](double t) { return 0.5 * Env(t, 0.001, 0.05); });
    Tone(b, 0, len, [](double) { return 760.0; }, [](double t) { return 0.12 * Env(t, 0.002, 0.09); });
    SoftClip(b, 1.5);
    FadeTail(b, 0.04);
    Normalize(b, 0.8);
    return b;
}

// A weapon taken up: two bright rising notes.
inline Buffer PickUp() {
    double len = 0.32;
    Buffer b(Frames(len));
    Square(b, 0, Note(79), 0.09, [](double t) { return 0.4 * Env(t, 0.003, 0.05); }, 4);
    Square(b, Frames(0.075), Note(86), 0.24, [](double t) { return 0.45 * Env(t, 0.003, 0.08); }, 4);
    Tone(b, Frames(0.075), 0.24, [](double) { return Note(98); }, [](double t) { return 0.12 * Env(t, 0.002, 0.06); });
    FadeTail(b, 0.03);
    Normalize(b, 0.6);
    return b;
}

// A pistol: a hard crack, a boom under it, a short tail.
inline Buffer Gunshot() {
    double len = 0.42;
    Buffer b(Frames(len));
    FilteredNoise(b, 0, len, 1234, [](double t) { return 300 + 6000 * std::exp(-t / 0.025); }, 0.9,
                  [](double t) { return Env(t, 0.0003, 0.06); }, false);
    FilteredNoise(b, 0, 0.03, 55, [](double) { return 5000.0; }, 1.2, [](double t) { return 0.6 * Env(t, 0.0002, 0.004); });
    Tone(b, 0, 0.2, [](double t) { return 55 + 120 * std::exp(-t / 0.02); }, [](double t) { return 0.8 * Env(t, 0.0005, 0.04); });
    SoftClip(b, 3.0);
    FadeTail(b, 0.05);
    Normalize(b, 0.9);
    return b;
}

// A crossbow: the string's twang and the bolt's hiss.
inline Buffer Arrow() {
    double len = 0.4;
    Buffer b(Frames(len));
    Pluck(b, 0, 165, 0.35, 0.9, 77, 0.985);
    FilteredNoise(b, Frames(0.02), 0.3, 78, [](double t) { return 5000 - 6000 * t; }, 3.0,
                  [](double t) { return 0.35 * Hump(t, 0.04, 0.3); });
    Tone(b, 0, 0.06, [](double t) { return 120 * std::exp(-t / 0.02) + 60; }, [](double t) { return 0.5 * Env(t, 0.0005, 0.015); });
    FadeTail(b, 0.04);
    Normalize(b, 0.75);
    return b;
}

// A cannon: a deep boom and rolling rumble.
inline Buffer Cannon() {
    double len = 1.2;
    Buffer b(Frames(len));
    Tone(b, 0, len, [](double t) { return 32 + 70 * std::exp(-t / 0.06); }, [](double t) { return Env(t, 0.001, 0.25); });
    FilteredNoise(b, 0, len, 4321, [](double t) { return 120 + 3000 * std::exp(-t / 0.05); }, 0.7,
                  [](double t) { return 0.9 * Env(t, 0.0008, 0.3); }, false);
    FilteredNoise(b, 0, 0.04, 99, [](double) { return 3500.0; }, 1.0, [](double t) { return 0.5 * Env(t, 0.0003, 0.008); });
    SoftClip(b, 2.5);
    FadeTail(b, 0.1);
    Normalize(b, 0.95);
    return b;
}

// The trap's hammer: a creaking swing into a heavy iron clank.
inline Buffer TrapHammer() {
    double len = 0.85;
    Buffer b(Frames(len));
    FilteredNoise(b, 0, 0.3, 600, [](double t) { return 250 + 900 * t; }, 2.0, [](double t) { return 0.25 * Hump(t, 0.2, 0.3); });
    size_t hit = Frames(0.26);
    Tone(b, hit, 0.5, [](double t) { return 45 + 100 * std::exp(-t / 0.04); }, [](double t) { return Env(t, 0.001, 0.12); });
    const double partials[] = {233, 587, 1046, 1612, 2480};
    for (int i = 0; i < 5; ++i) {
        double p = partials[i];
        Tone(b, hit, 0.59, [=](double) { return p; }, [=](double t) { return 0.28 / (1 + 0.5 * i) * Env(t, 0.001, 0.2 / (1 + 0.3 * i)); });
    }
    FilteredNoise(b, hit, 0.1, 601, [](double) { return 2500.0; }, 0.8, [](double t) { return 0.8 * Env(t, 0.0004, 0.015); });
    SoftClip(b, 1.8);
    FadeTail(b, 0.06);
    Normalize(b, 0.9);
    return b;
}

// Floor spikes shooting up: a metallic shing rising in pitch.
inline Buffer TrapSpikes() {
    double len = 0.5;
    Buffer b(Frames(len));
    FilteredNoise(b, 0, len, 700, [](double t) { return 2500 + 5000 * std::min(1.0, t / 0.08); }, 6.0,
                  [](double t) { return 0.6 * Env(t, 0.004, 0.1); });
    const double partials[] = {1870, 2950, 4120};
    for (int i = 0; i < 3; ++i) {
        double p = partials[i];
        Tone(b, 0, len, [=](double t) { return p * (1 + 0.03 * std::min(1.0, t / 0.05)); },
             [=](double t) { return 0.2 / (1 + i) * Env(t, 0.003, 0.14); });
    }
    Tone(b, 0, 0.1, [](double t) { return 90 + 60 * std::exp(-t / 0.02); }, [](double t) { return 0.5 * Env(t, 0.001, 0.03); });
    FadeTail(b, 0.05);
    Normalize(b, 0.75);
    return b;
}

// The circle skill: a swirl of air winding up and a rising sparkle.
inline Buffer SkillCircle() {
    double len = 0.9;
    Buffer b(Frames(len));
    FilteredNoise(b, 0, len, 800, [](double t) { return 600 + 500 * std::sin(kTau * 6 * t) + 1500 * t; }, 5.0,
                  [](double t) { return 0.7 * Hump(t, 0.4, 0.9); });
    const int notes[] = {72, 76, 79, 84, 88};
    for (int k = 0; k < 5; ++k) {
        double f = Note(notes[k]);
        Tone(b, Frames(0.08 * k), 0.4, [=](double) { return f; }, [](double t) { return 0.16 * Env(t, 0.003, 0.12); });
    }
    FadeTail(b, 0.05);
    Normalize(b, 0.75);
    return b;
}

// The triangle skill: three hard power chords, one per corner.
inline Buffer SkillTriangle() {
    double len = 0.75;
    Buffer b(Frames(len));
    const int roots[] = {45, 48, 52};
    for (int k = 0; k < 3; ++k) {
        size_t at = Frames(0.12 * k);
        for (int interval : {0, 7, 12}) {
            double f = Note(roots[k] + interval);
            Square(b, at, f, 0.4, [=](double t) { return (k == 2 ? 0.5 : 0.35) * Env(t, 0.002, k == 2 ? 0.18 : 0.07); }, 6);
        }
        FilteredNoise(b, at, 0.05, 810 + k, [](double) { return 3000.0; }, 1.0, [](double t) { return 0.4 * Env(t, 0.0005, 0.01); });
    }
    SoftClip(b, 2.0);
    FadeTail(b, 0.05);
    Normalize(b, 0.8);
    return b;
}

// The downward triangle skill: a dive from above into a ground slam.
inline Buffer SkillTriangleDown() {
    double len = 1.0;
    Buffer b(Frames(len));
    FilteredNoise(b, 0, 0.35, 820, [](double t) { return 4000 * std::exp(-t * 5) + 300; }, 3.0,
                  [](double t) { return 0.5 * Hump(t, 0.25, 0.35); });
    Tone(b, 0, 0.35, [](double t) { return 1200 * std::exp(-t * 6) + 100; }, [](double t) { return 0.15 * Hump(t, 0.2, 0.35); });
    size_t slam = Frames(0.32);
    Tone(b, slam, 0.65, [](double t) { return 35 + 90 * std::exp(-t / 0.05); }, [](double t) { return Env(t, 0.001, 0.2); });
    FilteredNoise(b, slam, 0.6, 821, [](double t) { return 150 + 2500 * std::exp(-t / 0.04); }, 0.7,
                  [](double t) { return 0.9 * Env(t, 0.0005, 0.12); }, false);
    SoftClip(b, 2.2);
    FadeTail(b, 0.08);
    Normalize(b, 0.92);
    return b;
}

// Victory: a bright major fanfare ending on a held chord.
inline Buffer Win() {
    double len = 1.8;
    Buffer b(Frames(len));
    const int melody[] = {72, 76, 79, 84};
    const double at[] = {0.0, 0.12, 0.24, 0.36};
    for (int k = 0; k < 4; ++k) {
        double hold = k == 3 ? 1.3 : 0.16;
        Square(b, Frames(at[k]), Note(melody[k]), hold + 0.1,
               [=](double t) { return 0.3 * (k == 3 ? Env(t, 0.004, 0.6) : Env(t, 0.003, 0.12)); }, 5);
    }
    for (int n : {60, 64, 67}) {
        Tone(b, Frames(0.36), 1.4, [=](double t) { return Note(n) * (1 + 0.003 * std::sin(kTau * 5 * t)); },
             [](double t) { return 0.2 * Env(t, 0.01, 0.7); });
    }
    for (int k = 0; k < 4; ++k) {
        FilteredNoise(b, Frames(0.36 + 0.15 * k), 0.3, 830 + k, [](double) { return 7000.0; }, 4.0,
                      [](double t) { return 0.12 * Env(t, 0.001, 0.05); });
    }
    FadeTail(b, 0.1);
    Normalize(b, 0.8);
    return b;
}

// Defeat: a sagging, descending wah-wah.
inline Buffer Loss() {
    double len = 2.0;
    Buffer b(Frames(len));
    const int notes[] = {67, 66, 65, 64};
    for (int k = 0; k < 4; ++k) {
        double hold = k == 3 ? 1.1 : 0.34;
        size_t start = Frames(0.38 * k);
        double f = Note(notes[k] - 12);
        Buffer voice(Frames(hold + 0.1));
        Square(voice, 0, f, hold + 0.1, [=](double t) {
            double bend = k == 3 ? 1.0 - 0.04 * std::min(1.0, t / 0.8) : 1.0;
            return 0.4 * Hump(t, 0.03, hold + 0.1) * bend;
        }, 8);
        // A closing mute on each note, the sound of the sad trombone.
        Svf svf;
        for (size_t i = 0; i < voice.size() && start + i < b.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            double wah = 400 + 1400 * std::exp(-t / 0.12) + (k == 3 ? 250 * std::sin(kTau * 5 * t) : 0);
            b[start + i] += svf.Step(voice[i], wah, 2.0).low;
        }
    }
    FadeTail(b, 0.15);
    Normalize(b, 0.75);
    return b;
}

// A button: a short rounded pop.
inline Buffer Tap() {
    double len = 0.08;
    Buffer b(Frames(len));
    Tone(b, 0, len, [](double t) { return 500 + 900 * std::exp(-t / 0.01); }, [](double t) { return Env(t, 0.0008, 0.018); });
    Tone(b, 0, 0.03, [](double) { return 2600.0; }, [](double t) { return 0.15 * Env(t, 0.0003, 0.004); });
    FadeTail(b, 0.01);
    Normalize(b, 0.6);
    return b;
}

// ---- music ----

// A loop of bars of 16 steps; every note is written modulo the loop, so tails that run past
// the end sound at the start and the loop has no seam.
struct Loop {
    size_t step;  // frames per sixteenth
    int bars;
    Buffer b;
    Loop(size_t stepFrames, int barCount) : step(stepFrames), bars(barCount), b(stepFrames * 16 * barCount) {}
    size_t At(int bar, double sixteenth) const {
        return static_cast<size_t>(bar) * 16 * step + static_cast<size_t>(std::lround(sixteenth * step));
    }
    double Steps(double n) const { return n * step / kRate; }  // seconds of n sixteenths
};

inline void Kick(Loop& l, size_t at, double gain) {
    Tone(l.b, at, 0.3, [](double t) { return 45 + 110 * std::exp(-t / 0.03); }, [=](double t) { return gain * Env(t, 0.001, 0.09); }, true);
}
inline void Snare(Loop& l, size_t at, double gain, uint32_t seed) {
    FilteredNoise(l.b, at, 0.2, seed, [](double) { return 3200.0; }, 0.9, [=](double t) { return gain * Env(t, 0.0005, 0.05); }, true, true);
    Tone(l.b, at, 0.12, [](double t) { return 180 + 40 * std::exp(-t / 0.02); }, [=](double t) { return 0.5 * gain * Env(t, 0.001, 0.04); }, true);
}
inline void Hat(Loop& l, size_t at, double gain, uint32_t seed) {
    FilteredNoise(l.b, at, 0.05, seed, [](double) { return 8000.0; }, 1.5, [=](double t) { return gain * Env(t, 0.0003, 0.012); }, true, true);
}
inline void Bass(Loop& l, size_t at, int midi, double seconds, double gain) {
    double f = Note(midi);
    Tone(l.b, at, seconds, [=](double) { return f; }, [=](double t) { return gain * Hump(t, 0.006, seconds); }, true);
    Tone(l.b, at, seconds, [=](double) { return 2 * f; }, [=](double t) { return 0.3 * gain * Hump(t, 0.006, seconds) * std::exp(-t / 0.1); }, true);
}
inline void Pad(Loop& l, size_t at, const std::vector<int>& chord, double seconds, double gain) {
    for (int n : chord) {
        double f = Note(n);
        for (double detune : {-0.004, 0.004}) {
            Tone(l.b, at, seconds, [=](double t) { return f * (1 + detune) * (1 + 0.002 * std::sin(kTau * 4.5 * t)); },
                 [=](double t) { return gain * Hump(t, 0.25, seconds); }, true);
        }
    }
}

// The menu: a relaxed, bright groove in C major, I vi IV V, plucked arpeggios over a soft pad.
inline Buffer MusicMenu() {
    Loop l(3000, 4);  // 110 beats a minute
    const std::vector<std::vector<int>> chords{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[] = {48, 45, 41, 43};  // high enough for a phone's speaker
    const int arp[] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int bar = 0; bar < 4; ++bar) {
        const auto& c = chords[bar];
        Pad(l, l.At(bar, 0), c, l.Steps(16), 0.05);
        for (int e = 0; e < 8; ++e) {
            int n = c[arp[e]] + 12;
            Pluck(l.b, l.At(bar, e * 2), Note(n), l.Steps(4), 0.22, 1000 + bar * 8 + e, 0.994, true);
        }
        for (int beat = 0; beat < 4; ++beat) {
            Bass(l, l.At(bar, beat * 4), roots[bar] + (beat == 3 ? 7 : 0), l.Steps(3.2), 0.2);
            if (beat % 2 == 0) Kick(l, l.At(bar, beat * 4), 0.25);
            Hat(l, l.At(bar, beat * 4 + 2), 0.1, 2000 + bar * 4 + beat);
        }
        // A little answering bell at the end of every other bar.
        if (bar % 2 == 1) {
            double f = Note(c[2] + 24);
            Tone(l.b, l.At(bar, 14), l.Steps(6), [=](double) { return f; }, [](double t) { return 0.07 * Env(t, 0.003, 0.25); }, true);
        }
    }
    SoftClip(l.b, 1.3);
    Normalize(l.b, 0.55, true);
    return l.b;
}

// The battle: driving A minor, i VI III VII, four to the floor with a pulsing bass and a lead.
inline Buffer MusicBattle() {
    Loop l(2450, 8);  // 135 beats a minute
    const std::vector<std::vector<int>> chords{{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    const int roots[] = {45, 41, 48, 43};
    const int lead[2][16] = {{76, -1, 72, 76, 79, -1, 76, 72, 74, -1, 72, -1, 71, 72, 74, -1},
                             {76, -1, 79, 81, 84, -1, 81, 79, 76, -1, 74, 72, 71, -1, 67, -1}};
    for (int bar = 0; bar < 8; ++bar) {
        int chord = bar % 4;
        Pad(l, l.At(bar, 0), chords[chord], l.Steps(16), 0.03);
        for (int s = 0; s < 16; s += 2) {
            int n = roots[chord] + (s % 8 == 6 ? 12 : 0);
            Bass(l, l.At(bar, s), n, l.Steps(1.7), 0.2);
        }
        for (int beat = 0; beat < 4; ++beat) {
            Kick(l, l.At(bar, beat * 4), 0.38);
            if (beat % 2 == 1) Snare(l, l.At(bar, beat * 4), 0.4, 3000 + bar * 4 + beat);
            Hat(l, l.At(bar, beat * 4 + 2), 0.16, 3100 + bar * 4 + beat);
            Hat(l, l.At(bar, beat * 4 + 3), 0.07, 3200 + bar * 4 + beat);
        }
        // The lead sits out the first half and plays its phrase over the second.
        if (bar >= 4) {
            const int* phrase = lead[(bar - 4) / 2];
            for (int s = 0; s < 8; ++s) {
                int n = phrase[((bar - 4) % 2) * 8 + s];
                if (n < 0) continue;
                Square(l.b, l.At(bar, s * 2), Note(n), l.Steps(2.2),
                       [&l](double t) { return 0.12 * Hump(t, 0.005, l.Steps(2.2)); }, 5, true);
            }
        } else {
            for (int s = 0; s < 16; s += 2) {
                int n = chords[chord][(s / 2) % 3] + 12;
                Pluck(l.b, l.At(bar, s + 1), Note(n), l.Steps(2), 0.12, 3300 + bar * 16 + s, 0.99, true);
            }
        }
    }
    SoftClip(l.b, 1.5);
    Normalize(l.b, 0.6, true);
    return l.b;
}

}  // namespace sounds

struct SoundFile {
    std::string name;  // file stem under content/Sound/
    std::function<synth::Buffer()> make;
};

// Every sound of the game; the names are the clips' resource names ("Sound/" + name).
inline std::vector<SoundFile> SoundFiles() {
    using namespace sounds;
    return {
        {"Whoosh_1", [] { return Whoosh(1); }},
        {"Whoosh_2", [] { return Whoosh(2); }},
        {"Whoosh_3", [] { return Whoosh(3); }},
        {"Punch_1", [] { return Punch(1); }},
        {"Punch_2", [] { return Punch(2); }},
        {"Punch_3", [] { return Punch(3); }},
        {"WeaponHit_1", [] { return WeaponHit(1); }},
        {"WeaponHit_2", [] { return WeaponHit(2); }},
        {"KnockOut", KnockOut},
        {"WeaponBreak", WeaponBreak},
        {"PickUp", PickUp},
        {"Gunshot", Gunshot},
        {"Arrow", Arrow},
        {"Cannon", Cannon},
        {"TrapHammer", TrapHammer},
        {"TrapSpikes", TrapSpikes},
        {"SkillCircle", SkillCircle},
        {"SkillTriangle", SkillTriangle},
        {"SkillTriangleDown", SkillTriangleDown},
        {"Win", Win},
        {"Loss", Loss},
        {"Tap", Tap},
        {"MusicMenu", MusicMenu},
        {"MusicBattle", MusicBattle},
    };
}

}  // namespace tools
