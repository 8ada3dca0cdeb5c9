// physics/pose_interpolation: shows dynamic bodies between the last two physics steps, so 60
// frames a second look smooth over 50 steps a second. After each step it records every dynamic
// body's pose; a Scope places each body between its previous and current pose for the draw and
// puts the exact poses back when it ends, so game code never reads an interpolated pose.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace engine {

class Rigidbody;

class PoseInterpolation {
public:
    // Records the poses the step just produced. Call after every physics step.
    static void AfterStep();
    static void Reset();

    // For the duration of a draw: alpha 0 shows the previous step, 1 the current one.
    class Scope {
    public:
        explicit Scope(float alpha);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        struct Saved {
            Ref<Rigidbody> body;
            Vec3 localPosition;
            Quat localRotation;
        };
        std::vector<Saved> saved_;
    };
};

}  // namespace engine
