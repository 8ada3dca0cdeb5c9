// anim/anim_library: clips and controllers by resource path ("Anim/Traps/HammerSwing" is the
// file content/Anim/Traps/HammerSwing.json), loaded and shared through the assets cache.
// Adds one thing to Assets::Load: a missing or bad file is reported once, on first ask,
// however many animators name it. Main thread only; forgets by Singletons::ResetAll.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"

namespace engine {

class AnimLibrary {
public:
    // nullptr when the file is missing or unusable.
    static std::shared_ptr<const AnimationClip> Clip(const std::string& path);
    static std::shared_ptr<const AnimatorController> Controller(const std::string& path);
};

}  // namespace engine
