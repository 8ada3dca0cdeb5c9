// The entry component: sits on the first scene's entry object, runs the start-up routine at its
// first frame and then drives the battle managers every frame and every physics step.
#pragma once

#include "game/core/singleton_mono.h"

namespace game {

class Launch : public SingletonMonoBehavior<Launch> {
    FF_COMPONENT(Launch)
public:
    // Its own creation steps stand in for the singleton check.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    // Reference data, then the managers in their fixed order, then the main menu.
    static engine::Routine CoStartUp();
    static void InitLogic();
};

}  // namespace game
