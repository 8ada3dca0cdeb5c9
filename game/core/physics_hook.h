// The frame's physics step: one 0.02 s step of the scene's physics world and the delivery of
// its contact, trigger and joint-break callbacks.
#pragma once

#include <functional>

namespace game {

std::function<void()> PhysicsStep();

}  // namespace game
