// The fighting character's visual and hit extras that come and go: the glove trails of a
// fling, the skill hit volumes by slot, the skin parts hidden while the animated skill model
// stands in, and the invulnerability effect. Switched by the character view; no game logic.
// Main thread only; the trail check runs as a routine on this component.
#pragma once

#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class TrailRenderer;
}

namespace game {

class TriggerProxy;

class SkillProxy : public engine::Component {
    FF_COMPONENT(SkillProxy)
public:
    // Hit volumes by skill slot (0, 1, 2); replaced by the animated model's own list when the
    // character binds.
    std::vector<engine::Ref<TriggerProxy>> skillList;
    std::vector<engine::Ref<engine::TrailRenderer>> boxEffectList;  // glove trails
    std::vector<engine::Ref<engine::GameObject>> skinList;          // hidden while a skill plays
    engine::Ref<engine::GameObject> EffectStrong;                   // invulnerability effect
    bool isStop = false;            // the trails were asked to stop
    engine::RoutineHandle CoHide;  // the running trail check

    // Trails start off.
    void Start() override;
    // Hit volumes start hidden each time the object is enabled.
    void OnEnable() override;

    // Only the volume at index is shown; the trails go on.
    void ShowSkill(int index);
    void HideSkill();
    // Turns inactive trails on and emitting, each starting afresh from where its glove is.
    void ShowBoxEffect();
    // The trails go off once the first has run out (at most two points), or at the next frame
    // after a new ShowBoxEffect. Starts CoCheck unless it is already running.
    void HideBoxEffect();
    engine::Routine CoCheck();

private:
    void SetVolumesActive(int shownIndex);
    void SetTrailsActive(bool active);
};

}  // namespace game
