// render/particle_system: a particle emitter's timing and simulation state (emission cycle,
// bursts, rate, shape, per-particle motion, size and colour over life), advanced in game time
// by its Update. The renderer draws particles() as they are; this component never draws.
#pragma once

#include <vector>

#include "engine/core/enum_text.h"
#include "engine/core/math.h"
#include "engine/render/color.h"
#include "engine/scene/component.h"

namespace engine {

// One live particle. Plain data, world space.
struct Particle {
    Vec3 position{0};      // metres, world space
    Vec3 velocity{0};      // metres per game second, world space
    float age = 0;         // game seconds since emission
    float lifetime = 1;    // game seconds it lives in all; it dies once age reaches it
    float startSize = 1;   // metres across, at emission
    float size = 1;        // metres across now: startSize times size over life
    Color startColor;      // at emission
    Color color;           // now: startColor times colour over life
};

// A value drawn uniformly from [min, max] for each particle; min == max for a constant.
struct MinMaxFloat {
    float min = 1;
    float max = 1;
};

// count particles at `time` game seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
};

// Keys of a curve over a particle's life, time in [0, 1] (age / lifetime), linear between keys,
// flat beyond the first and the last.
struct FloatKey {
    float time = 0;
    float value = 1;
};
struct ColorKey {
    float time = 0;
    Color color;
};

enum class ParticleShape {
    Cone,    // from a disc of shapeRadius in the local x-y plane, within shapeAngle of local +z
    Sphere,  // from inside a ball of shapeRadius, outward
};

template <>
struct EnumText<ParticleShape> {
    static constexpr std::string_view kName = "ParticleShape";
    static constexpr std::array<std::pair<ParticleShape, std::string_view>, 2> kValues{{
        {ParticleShape::Cone, "Cone"},
        {ParticleShape::Sphere, "Sphere"},
    }};
};

class ParticleSystem : public Component {
    FF_COMPONENT(ParticleSystem)
public:
    static constexpr float kGravity = 9.81f;  // metres per second squared, down

    // ---- settings (serialised) ----
    float duration = 1.0f;         // game seconds of one emission cycle
    bool looping = false;          // cycles again after duration; else emission stops there
    bool playOnAwake = true;       // plays (this system only) when enabled
    float startLifetime = 1.0f;    // game seconds every particle lives
    MinMaxFloat startSpeed{5, 5};  // metres per second along the emission direction
    MinMaxFloat startSize{1, 1};   // metres
    Color startColor;
    float gravityModifier = 0;     // multiple of kGravity pulling particles down
    float drag = 0;                // fraction of speed lost per game second (0 keeps it)
    float rateOverTime = 10;       // particles per game second while emitting
    std::vector<ParticleBurst> bursts;
    std::vector<FloatKey> sizeOverLifetime;   // multiplies startSize; empty keeps it
    std::vector<ColorKey> colorOverLifetime;  // multiplies startColor; empty keeps it
    ParticleShape shape = ParticleShape::Cone;
    float shapeAngle = 25;         // degrees from the axis (cone)
    float shapeRadius = 1;         // metres
    int maxParticles = 1000;       // emission pauses while this many live

    // ---- control ----
    // Starts a new cycle from time 0 (keeping live particles); with children, every particle
    // system below this object too. Emission happens in the following Updates, so placement set
    // right after Play is the one particles leave from.
    void Play(bool withChildren = true);
    // Stops emitting; live particles go on until they die.
    void Stop(bool withChildren = true);
    // Removes every live particle.
    void Clear(bool withChildren = true);
    // Advances this system by dt game seconds (its Update passes the frame's delta).
    void Simulate(float dt);

    // True from Play until emission has ended (cycle over, or Stop) and no particle is left.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Game seconds into the current cycle.
    float time() const { return time_; }
    // The live particles, oldest first. Valid until the next Simulate, Play or Clear.
    const std::vector<Particle>& particles() const { return particles_; }

    // Curve helpers (t in [0, 1] of a particle's life).
    float SizeAt(float t) const;
    Color ColorAt(float t) const;

    void OnEnable() override;
    void Update() override;

private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void AdvanceParticles(float dt);
    void Emit(float dt);
    void EmitBurstsBetween(float from, float to);
    void Spawn(int count);

    std::vector<Particle> particles_;
    float time_ = 0;
    float rateCarry_ = 0;  // fraction of a particle owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool burstsAtZeroDone_ = false;
};

}  // namespace engine
