// input: named axes and keys for the debug controls ("Horizontal", "Vertical", "Jump",
// "Fire1", "Fire2", "Mouse X", "Mouse Y"; keys by lower-case name), fed once per frame from
// the platform's input. Depends on platform/input. Never reads devices itself. Singletons::ResetAll
// lets go of every key and button.
#pragma once

#include <string_view>

#include "engine/platform/input.h"

namespace engine {

class Input {
public:
    // Frame loop only: takes this frame's keyboard state and pointer events.
    static void Feed(const InputFrame& frame);
    // -1..1 for movement axes; 0 or 1 for buttons; pixels / 10 moved this frame for mouse axes.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    // Held this frame / went down this frame / went up this frame, by key name ("q", "e", "space").
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static void Reset();
};

}  // namespace engine
