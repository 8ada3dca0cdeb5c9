// anim/animators: the list of enabled animators, for the ones that run in the physics step.
// Depends on the Animator component. Main thread only; holds weak handles only.
#pragma once

#include <cstddef>

namespace engine {

class Animator;

class Animators {
public:
    // Advances every enabled animator with animatePhysics by one physics step (0.02 game
    // seconds), in the order they were enabled, so the transforms of kinematic bodies they move
    // are in place before the step. The frame loop's animateFixed hook calls this.
    static void TickFixed();
    // Enabled animators of either kind.
    static size_t EnabledCount();

    // Animator only: called from its OnEnable and OnDisable.
    static void Add(Animator* animator);
    static void Remove(Animator* animator);
};

}  // namespace engine
