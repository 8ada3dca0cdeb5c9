/*
 * Plays a skill on a separate model and passes what happens back through callbacks. SetData shows
 * the model, stores two actions and starts a routine that sets the animator's trigger a frame
 * later. Clip events then return through AnimCallBack to OnAnimCallBackEvent, while contacts in
 * the hit volumes go out through OnTriggerStaty. Awake has to bind the animator first, and
 * ClearData drops the actions and hides the model.
 */
#include "game/player/player_anim_proxy.h"

#include "engine/anim/animation_events.h"
#include "engine/anim/animator.h"
#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/core/send.h"
#include "game/player/trigger_proxy.h"

namespace game {

REGISTER_COMPONENT(AnimCallBack);

REGISTER_COMPONENT(PlayerAnimProxy)
    .Field("skillList", &PlayerAnimProxy::skillList)
    .Field("boxList", &PlayerAnimProxy::boxList);

void AnimCallBack::PlayerAnimCallBack(const std::string& str) {
    if (!OnAnimCallBack.Empty()) OnAnimCallBack.Invoke(str);
}

void PlayerAnimProxy::Awake() {
    engine::AnimationEvents::Register<AnimCallBack>("PlayerAnimCallBack", &AnimCallBack::PlayerAnimCallBack);
    engine::GameObject& go = gameObject();
    engine::Transform* animNode = go.transform().Find(ANIM_CHILD);
    animator = animNode ? animNode->gameObject().GetComponent<engine::Animator>() : nullptr;
    if (!animator) engine::Log::Error("PlayerAnimProxy: " + go.name() + " has no Animator on child char");
    if (animNode) {
        rootRT = animNode;
        AnimCallBack* receiver = animNode->gameObject().GetComponent<AnimCallBack>();
        // A receiver already on the node is reused, so the template may carry one or leave it out.
        if (!receiver) receiver = animNode->gameObject().AddComponent<AnimCallBack>();
        animCallBack = receiver;
        receiver->OnAnimCallBack.Add(this, [this](const std::string& text) { OnAnimCallBackEvent(text); });
    }
    engine::Transform* skin = go.transform().Find(SKIN_CHILD);
    mr = skin ? skin->gameObject().GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
    if (!mr) engine::Log::Error("PlayerAnimProxy: " + go.name() + " has no SkinnedMeshRenderer on char/body01");
    go.SetActive(false);
}

void PlayerAnimProxy::OnEnable() {
    // The flag pairs with OnDisable, which clears it: each volume holds one subscription from this
    // object, and a contact is not reported twice.
    if (!subscribed_) {
        for (const auto& ref : skillList) {
            if (TriggerProxy* volume = ref.get()) {
                volume->TriggerStay.Add(this, [this](engine::GameObject* obj) { OnTriggerStayEvent(obj); });
            }
        }
        subscribed_ = true;
    }
    // A volume left active when the model was last hidden is switched off here, before the new
    // skill plays.
    for (const auto& ref : skillList) {
        if (TriggerProxy* volume = ref.get()) volume->gameObject().SetActive(false);
    }
}

void PlayerAnimProxy::OnDisable() {
    for (const auto& ref : skillList) {
        if (TriggerProxy* volume = ref.get()) volume->TriggerStay.Remove(this);
    }
    subscribed_ = false;
}

void PlayerAnimProxy::Update() { FollowAnchor(); }

void PlayerAnimProxy::FollowAnchor() {
    engine::Transform* anchor = animTR.get();
    if (!anchor) return;
    transform().SetPositionAndRotation(anchor->position(), anchor->rotation());
}

void PlayerAnimProxy::SetData(float boxSize, std::shared_ptr<const engine::Material> mat, const std::string& animName,
                              std::function<void()> _atkAction, std::function<void()> _completeAction) {
    gameObject().SetActive(true);
    if (engine::SkinnedMeshRenderer* skin = mr.get()) skin->SetSharedMaterial(std::move(mat));
    atkAction = std::move(_atkAction);
    completeAction = std::move(_completeAction);
    for (const auto& ref : boxList) {
        if (engine::GameObject* glove = ref.get()) glove->transform().SetLocalScale(engine::Vec3(boxSize));
    }
    // Placed at once instead of at the next Update, so the model is not left at its previous spot
    // when it appears.
    FollowAnchor();
    Send::SendMsg(SendType::SkillStart);
    // A cast while one plays sets only the newest trigger.
    if (coPlay_.Running()) StopCoroutine(coPlay_);
    coPlay_ = StartCoroutine(CoDelayPlay(animName), "CoDelayPlay");
}

// animName is taken by value because the routine reads it after the wait, when the caller's string
// may be gone.
engine::Routine PlayerAnimProxy::CoDelayPlay(std::string animName) {
    co_await engine::NextFrame{};
    if (engine::Animator* a = animator.get()) a->SetTrigger(animName);
}

void PlayerAnimProxy::ClearData() {
    // With the actions empty, a late "ATK" event does nothing; a late "Complete" would still post
    // SkillComplete.
    atkAction = nullptr;
    completeAction = nullptr;
    if (engine::Transform* root = rootRT.get()) root->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    gameObject().SetActive(false);
}

void PlayerAnimProxy::OnTriggerStayEvent(engine::GameObject* obj) {
    if (!OnTriggerStaty.Empty()) OnTriggerStaty.Invoke(obj);
}

// Texts other than these two are ignored. SkillComplete is posted even without a stored action,
// and after the action when there is one.
void PlayerAnimProxy::OnAnimCallBackEvent(const std::string& obj) {
    if (obj == "ATK") {
        if (atkAction) {
            auto action = atkAction;  // the action may replace or clear the stored one
            action();
        }
    } else if (obj == "Complete") {
        if (completeAction) {
            // Copied for the same reason as above: the action may lead to ClearData, which empties
            // completeAction while it is still running.
            auto action = completeAction;
            action();
        }
        Send::SendMsg(SendType::SkillComplete);
    }
}

}  // namespace game
