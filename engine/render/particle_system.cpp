/*
 * Reads and writes emitter settings as JSON and simulates particles on the CPU. Play resets the
 * cycle; each Update then passes the frame's time to Simulate, which ages and moves the live
 * particles first and emits new ones second. Emission cuts the frame at cycle ends and feeds both
 * bursts and the steady rate through Spawn, which enforces the particle limit. Two flags drive the
 * state: emitting_ covers the cycle, while playing_ stays on until the last particle has died.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace engine {

// "startSpeed": 5 or [min, max].
template <>
struct FieldCodec<MinMaxFloat> {
    static bool Read(const Json& j, MinMaxFloat& out, FieldContext& ctx) {
        if (j.is_number()) {
            float v = 0;
            if (!FieldCodec<float>::Read(j, v, ctx)) return false;
            // A plain number fills both ends, which Pick treats as a constant; Write turns equal
            // ends back into a plain number.
            out = {v, v};
            return true;
        }
        Vec2 v;
        if (!FieldCodec<Vec2>::Read(j, v, ctx)) return ctx.Fail("expected a number or [min, max]");
        if (v.x > v.y) return ctx.Fail("expected [min, max] with min <= max");
        out = {v.x, v.y};
        return true;
    }
    static Json Write(const MinMaxFloat& v, FieldContext&) {
        return v.min == v.max ? Json(v.min) : Json::array({v.min, v.max});
    }
};

namespace {

// {"time": t, "<valueKey>": v} with each key checked by its codec.
template <class S, class V>
bool ReadKeyed(const Json& j, S& out, float S::*time, const char* valueKey, V S::*value, FieldContext& ctx) {
    // Values go straight into out, so a key absent from the object keeps what out held before, and
    // a failed read can leave out partly filled.
    if (!j.is_object()) return ctx.Fail(std::string("expected {\"time\": t, \"") + valueKey + "\": ...}");
    for (auto& [key, v] : j.items()) {
        bool ok = true;
        if (key == "time") ok = FieldCodec<float>::Read(v, out.*time, ctx);
        else if (key == valueKey) ok = FieldCodec<V>::Read(v, out.*value, ctx);
        else return ctx.Fail(key + ": unknown key");
        if (!ok) {
            // Puts the key in front of the codec's message, so the error says which member was
            // wrong.
            ctx.PrefixError("." + key);
            return false;
        }
    }
    return true;
}

}  // namespace

template <>
struct FieldCodec<ParticleBurst> {
    static bool Read(const Json& j, ParticleBurst& out, FieldContext& ctx) {
        if (!ReadKeyed(j, out, &ParticleBurst::time, "count", &ParticleBurst::count, ctx)) return false;
        if (out.count < 0 || out.count > 100000) return ctx.Fail("count: expected 0..100000");
        if (out.time < 0) return ctx.Fail("time: expected a time >= 0");
        return true;
    }
    static Json Write(const ParticleBurst& b, FieldContext&) { return {{"time", b.time}, {"count", b.count}}; }
};

template <>
struct FieldCodec<FloatKey> {
    static bool Read(const Json& j, FloatKey& out, FieldContext& ctx) {
        return ReadKeyed(j, out, &FloatKey::time, "value", &FloatKey::value, ctx);
    }
    static Json Write(const FloatKey& k, FieldContext&) { return {{"time", k.time}, {"value", k.value}}; }
};

template <>
struct FieldCodec<ColorKey> {
    static bool Read(const Json& j, ColorKey& out, FieldContext& ctx) {
        return ReadKeyed(j, out, &ColorKey::time, "color", &ColorKey::color, ctx);
    }
    static Json Write(const ColorKey& k, FieldContext& ctx) {
        return {{"time", k.time}, {"color", FieldCodec<Color>::Write(k.color, ctx)}};
    }
};

REGISTER_COMPONENT(ParticleSystem)
    .Field("duration", &ParticleSystem::duration)
    .Field("looping", &ParticleSystem::looping)
    .Field("playOnAwake", &ParticleSystem::playOnAwake)
    .Field("startLifetime", &ParticleSystem::startLifetime)
    .Field("startSpeed", &ParticleSystem::startSpeed)
    .Field("startSize", &ParticleSystem::startSize)
    .Field("startColor", &ParticleSystem::startColor)
    .Field("gravityModifier", &ParticleSystem::gravityModifier)
    .Field("drag", &ParticleSystem::drag)
    .Field("rateOverTime", &ParticleSystem::rateOverTime)
    .Field("bursts", &ParticleSystem::bursts)
    .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
    .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
    .Field("shape", &ParticleSystem::shape)
    .Field("shapeAngle", &ParticleSystem::shapeAngle)
    .Field("shapeRadius", &ParticleSystem::shapeRadius)
    .Field("maxParticles", &ParticleSystem::maxParticles);

namespace {

// Keys must be in ascending time order, since the first key at or after t ends the search. With
// keys (0, 1) and (1, 0), t = 0.25 gives 0.75. Two keys at the same time make a step: t equal to
// that time takes the first one's value, and later times blend from the second.
template <class Key, class V, class Lerp>
V Evaluate(const std::vector<Key>& keys, float t, V Key::*value, V none, Lerp lerp) {
    if (keys.empty()) return none;
    if (t <= keys.front().time) return keys.front().*value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        if (t <= b.time) {
            float span = b.time - a.time;
            return lerp(a.*value, b.*value, span > 0 ? (t - a.time) / span : 1.0f);
        }
    }
    return keys.back().*value;
}

float Pick(const MinMaxFloat& v) { return v.min == v.max ? v.min : Random::Range(v.min, v.max); }

// A direction within `degrees` of +z, uniform over the spherical cap.
Vec3 ConeDirection(float degrees) {
    // On a unit sphere, equal ranges of z cover equal areas, so a uniform z between cos(angle) and
    // 1 spreads directions evenly over the cap. Picking the angle itself uniformly would crowd
    // them around the axis. For 25 degrees z runs from about 0.906 to 1.
    float cosMax = std::cos(std::clamp(degrees, 0.0f, 180.0f) * math::kDeg2Rad);
    float z = Random::Range(cosMax, 1.0f);
    float phi = Random::Range(0.0f, 2 * math::kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vec3 RandomUnit() {
    float z = Random::Range(-1.0f, 1.0f);
    float phi = Random::Range(0.0f, 2 * math::kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace

float ParticleSystem::SizeAt(float t) const {
    return Evaluate(sizeOverLifetime, t, &FloatKey::value, 1.0f,
                    [](float a, float b, float f) { return a + (b - a) * f; });
}

Color ParticleSystem::ColorAt(float t) const {
    return Evaluate(colorOverLifetime, t, &ColorKey::color, Color::White(),
                    [](const Color& a, const Color& b, float f) { return Lerp(a, b, f); });
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

// Restarts timing and drops any fraction owed by the rate, but leaves particles_ alone, so
// particles from an earlier run live on.
void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->time_ = 0;
        ps->rateCarry_ = 0;
        ps->playing_ = true;
        ps->emitting_ = true;
        ps->burstsAtZeroDone_ = false;
    }
}

void ParticleSystem::Stop(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->emitting_ = false;
        // With live particles the system keeps playing so they can finish; Simulate turns playing_
        // off once they are gone.
        ps->playing_ = !ps->particles_.empty();
    }
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Targets(withChildren)) {
        ps->particles_.clear();
        // While still emitting, an empty list is only a pause between particles, so playing_ has
        // to stay on.
        if (!ps->emitting_) ps->playing_ = false;
    }
}

void ParticleSystem::OnEnable() {
    // Only this system starts, so each child follows its own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
    // Written as !(dt > 0) so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0) || !playing_) return;
    // Existing particles move before new ones are added, so a new particle is first seen at age 0
    // where it was emitted.
    AdvanceParticles(dt);
    if (emitting_) Emit(dt);
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::AdvanceParticles(float dt) {
    // Clamped at 0 because a large step would otherwise reverse the velocity: drag 2 with dt 0.6
    // gives 1 - 1.2 = -0.2.
    float keep = std::max(0.0f, 1.0f - drag * dt);
    Vec3 fall{0, -kGravity * gravityModifier * dt, 0};
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = (p.velocity + fall) * keep;
        p.position += p.velocity * dt;
        float t = p.lifetime > 0 ? std::min(1.0f, p.age / p.lifetime) : 1.0f;
        p.size = p.startSize * SizeAt(t);
        p.color = p.startColor * ColorAt(t);
    }
    // Keeps the order of the survivors, which is what makes particles() oldest first.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Emit(float dt) {
    // The floor keeps a zero or negative duration from making a cycle of no length, which a
    // looping system could never step past.
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    // A long frame may cross several cycle ends; each crossing emits that cycle's tail.
    while (remaining > 0 && emitting_) {
        // Clamped: a duration shortened while playing ends the cycle at once.
        float step = std::clamp(cycle - time_, 0.0f, remaining);
        float from = time_;
        time_ += step;
        remaining -= step;
        EmitBurstsBetween(from, time_);
        // Whole particles are spawned and the fraction waits for later steps. At rate 10 and steps
        // of 0.016 s each adds 0.16, so the seventh reaches 1.12, spawns one and carries 0.12.
        rateCarry_ += std::max(0.0f, rateOverTime) * step;
        int due = static_cast<int>(rateCarry_);
        rateCarry_ -= static_cast<float>(due);
        Spawn(due);
        if (time_ >= cycle) {
            if (!looping) {
                emitting_ = false;
                time_ = cycle;
            } else {
                time_ = 0;
                burstsAtZeroDone_ = false;
            }
        }
    }
}

void ParticleSystem::EmitBurstsBetween(float from, float to) {
    for (const ParticleBurst& b : bursts) {
        // A burst at 0 fires once per cycle, at its very first step.
        bool atStart = b.time <= 0 && !burstsAtZeroDone_;
        // Open at from and closed at to, so a burst on the boundary of two steps fires once: one
        // at 0.1 belongs to the step 0 to 0.1, not to 0.1 to 0.2. A burst at 0 falls outside this
        // range, hence the flag.
        bool inside = b.time > from && b.time <= to;
        if (atStart || inside) Spawn(b.count);
    }
    burstsAtZeroDone_ = true;
}

void ParticleSystem::Spawn(int count) {
    // Whatever exceeds the limit is dropped, not saved for later: with 995 of 1000 alive, a burst
    // of 10 adds 5.
    count = std::min(count, std::max(0, maxParticles - particleCount()));
    if (count <= 0) return;
    const Transform& t = transform();
    // Position and rotation are read once, so the whole batch leaves from the same placement.
    // Scale plays no part.
    Vec3 origin = t.position();
    Quat rotation = t.rotation();
    for (int i = 0; i < count; ++i) {
        Vec3 localPos{0};
        Vec3 localDir{0, 0, 1};
        if (shape == ParticleShape::Cone) {
            float angle = Random::Range(0.0f, 2 * math::kPi);
            // The square root evens out density over the disc, whose area grows with the radius
            // squared; the cube root below does the same for the ball's volume.
            float radius = shapeRadius * std::sqrt(Random::Value());
            localPos = {radius * std::cos(angle), radius * std::sin(angle), 0};
            localDir = ConeDirection(shapeAngle);
        } else {
            localDir = RandomUnit();
            localPos = localDir * (shapeRadius * std::cbrt(Random::Value()));
        }
        Particle p;
        p.position = origin + rotation * localPos;
        p.velocity = rotation * localDir * Pick(startSpeed);
        p.lifetime = startLifetime;
        p.startSize = Pick(startSize);
        p.size = p.startSize * SizeAt(0);
        p.startColor = startColor;
        p.color = startColor * ColorAt(0);
        particles_.push_back(p);
    }
}

}  // namespace engine
