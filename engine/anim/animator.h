// anim: the Animator component, which plays a controller's states (clips) on its object's
// subtree, switches state on named triggers and calls animation events' methods.
// Depends on scene, core time, the anim data modules and the assets component registry.
// Never touches physics: kinematic bodies follow the transforms it writes (with animatePhysics,
// before each physics step).
//
// When it runs: in LateUpdate by game time (Time::deltaTime, so scaled by the time scale and
// capped like every frame), after Update, routines and tweens, so triggers set during the frame
// take effect in the same frame and the pose wins over a tween on the same node. With
// animatePhysics it runs instead once per physics step (0.02 game seconds) from
// Animators::TickFixed, which the frame loop's animateFixed hook calls before the step.
//
// One tick: pending triggers take their transitions (the current state's own transitions
// first, then any-state ones, in file order; each consumes its trigger, several may chain),
// then playback advances speed x state speed x dt, firing every event it passes, then the pose
// is written. A transition into the state already playing restarts it from time 0. A trigger
// no transition takes stays set until one does or ResetTrigger. Disabling the animator (or its
// object) clears the triggers; enabling it starts the default state from time 0. Only the
// channels a clip has are written; the others keep their last values. A clip that does not
// loop writes its last frame before playback moves on to the next state. An event that
// deactivates, disables or destroys the animator, or plays another state, ends the tick's
// playback there. docs/anim.md has the file formats.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {

class Animator : public Component {
    FF_COMPONENT(Animator)

public:
    // Loads the controller by resource path ("Anim/Traps/Hammer") through AnimLibrary and
    // starts its default state. A bad or missing file logs an error and leaves no controller.
    void SetController(const std::string& path);
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    // Unknown names log a warning once per name and are ignored.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;
    // Enters the named state now, from time 0 (restarting it when already playing).
    void Play(const std::string& stateName);

    // Playback rate; negative or non-finite values become 0 (paused).
    float speed() const { return speed_; }
    void SetSpeed(float speed);
    bool animatePhysics() const { return animatePhysics_; }
    void SetAnimatePhysics(bool on) { animatePhysics_ = on; }

    // Empty without a controller.
    const std::string& currentStateName() const;
    bool IsInState(const std::string& name) const { return currentStateName() == name; }
    // Clip seconds played since the current state was entered (not wrapped by loops).
    double stateTime() const { return stateTime_; }
    // stateTime over the clip's length: 2.5 is halfway through the third loop. 0 without clip.
    double normalizedTime() const;

    // Advances by dt game seconds, as one frame or one physics step would. Normally called by
    // LateUpdate or Animators::TickFixed; tests call it directly.
    void Tick(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class Flow { GoOn, Jumped, Gone };
    struct Binding {
        const AnimationCurve* curve;
        Ref<GameObject> target;
    };

    const AnimatorState* state() const;
    void EnterState(int index);
    void BindCurves();
    void TakeTransitions();
    bool TakeTransition(bool anyState);
    bool Advance(double dt);
    bool AdvanceState(double& dt);
    Flow FireEvents(double from, double to, bool throughEnd);
    void CallEvent(const AnimationClip& clip, const AnimationEvent& e);
    void WritePose();
    void WarnOnce(const std::string& key, const std::string& text);

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<bool> triggers_;
    std::vector<Binding> bindings_;
    std::vector<std::string> warnedTriggers_;
    int state_ = -1;
    double stateTime_ = 0;
    bool ended_ = false;  // a non-looping clip reached its end (its end events fired)
    unsigned entries_ = 0;  // counts state entries, so a tick notices a jump made by an event
    float speed_ = 1;
    bool animatePhysics_ = false;
};

}  // namespace engine
