// The animated stand-in of the fighter that plays its skills: while a skill plays it stands
// where the ragdoll's animation anchor is, plays the skill's clip, reports the clip's "ATK" and
// "Complete" events to the character, relays bodies entering its hit volumes as skill hits and
// announces SkillStart and SkillComplete on the bus. Made once per run from "Role/PlayerAnim";
// it serves every later fighter. AnimCallBack receives the clip's events on the animator's
// object. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "game/core/delegate.h"
#include "game/core/node_ref.h"

namespace engine {
class Animator;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class TriggerProxy;

// The target of the skill clips' events ("PlayerAnimCallBack" with a text).
class AnimCallBack : public engine::Component {
    FF_COMPONENT(AnimCallBack)
public:
    Delegate<const std::string&> OnAnimCallBack;
    void PlayerAnimCallBack(const std::string& str);
};

class PlayerAnimProxy : public engine::Component {
    FF_COMPONENT(PlayerAnimProxy)
public:
    static constexpr const char* ANIM_CHILD = "char";
    static constexpr const char* SKIN_CHILD = "char/body01";

    // ---- fields, in the design's order ----
    engine::Ref<engine::Animator> animator;
    NodeRef rootRT;                     // the animator's node: the model's visual root
    engine::Ref<AnimCallBack> animCallBack;
    Delegate<engine::GameObject*> OnTriggerStaty;          // skill hits; the character listens
    std::vector<engine::Ref<TriggerProxy>> skillList;      // hit volumes by slot (template)
    std::vector<engine::Ref<engine::GameObject>> boxList;  // the model's gloves (template)
    engine::Ref<engine::SkinnedMeshRenderer> mr;
    std::function<void()> atkAction;
    std::function<void()> completeAction;
    NodeRef animTR;                     // the node followed: the character's anchor

    // Binds the animator, its event receiver and the skin; the model starts hidden.
    void Awake() override;
    // Volumes start hidden and subscribed each time the model is shown; unsubscribed when hidden.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Shows the model at the anchor with the character's glove size and skin, posts SkillStart
    // and sets the trigger animName on the next frame.
    void SetData(float boxSize, std::shared_ptr<const engine::Material> mat, const std::string& animName,
                 std::function<void()> _atkAction, std::function<void()> _completeAction);
    void ClearData();

    engine::Routine CoDelayPlay(std::string animName);
    void OnTriggerStayEvent(engine::GameObject* obj);
    void OnAnimCallBackEvent(const std::string& obj);

private:
    void FollowAnchor();
    bool subscribed_ = false;
    engine::RoutineHandle coPlay_;
};

}  // namespace game
