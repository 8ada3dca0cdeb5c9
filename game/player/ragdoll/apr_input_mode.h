// The ragdoll's device-input mode (keyboard and mouse through engine::Input) while
// useControls is on: walking, punching, reaching, turning, pose reset and jumping.
#pragma once

namespace game {

class APRController;

class APRInputMode {
public:
    static void EachFrame(APRController& c);
    static void EachStep(APRController& c, float dt);

private:
    static void Movement(APRController& c);
    static void Punching(APRController& c);
    static void Reaching(APRController& c);
    static void Turning(APRController& c, float dt);
    static void PoseReset(APRController& c);
    static void Jumping(APRController& c);
};

}  // namespace game
