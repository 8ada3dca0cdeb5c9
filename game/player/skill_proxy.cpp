#include "game/player/skill_proxy.h"

#include "engine/assets/component_registry.h"
#include "engine/render/trail_renderer.h"
#include "game/player/trigger_proxy.h"

namespace game {

REGISTER_COMPONENT(SkillProxy)
    .Field("skillList", &SkillProxy::skillList)
    .Field("boxEffectList", &SkillProxy::boxEffectList)
    .Field("skinList", &SkillProxy::skinList)
    .Field("EffectStrong", &SkillProxy::EffectStrong);

void SkillProxy::Start() { SetTrailsActive(false); }

void SkillProxy::OnEnable() { HideSkill(); }

void SkillProxy::SetVolumesActive(int shownIndex) {
    for (size_t i = 0; i < skillList.size(); ++i) {
        if (TriggerProxy* volume = skillList[i].get()) volume->gameObject().SetActive(static_cast<int>(i) == shownIndex);
    }
}

void SkillProxy::SetTrailsActive(bool active) {
    for (const auto& ref : boxEffectList) {
        engine::TrailRenderer* trail = ref.get();
        if (!trail || trail->gameObject().activeSelf() == active) continue;
        // A trail that comes back must not streak from where its glove was when it went off.
        if (active) trail->Clear();
        trail->emitting = active;  // templates may keep resting trails from recording
        trail->gameObject().SetActive(active);
    }
}

void SkillProxy::ShowSkill(int index) {
    SetVolumesActive(index);
    ShowBoxEffect();
}

void SkillProxy::HideSkill() { SetVolumesActive(-1); }

void SkillProxy::ShowBoxEffect() {
    isStop = false;
    SetTrailsActive(true);
}

void SkillProxy::HideBoxEffect() {
    isStop = true;
    if (!CoHide) CoHide = StartCoroutine(CoCheck(), "CoCheck");
}

engine::Routine SkillProxy::CoCheck() {
    auto firstTrailPoints = [this] {
        engine::TrailRenderer* first = boxEffectList.empty() ? nullptr : boxEffectList.front().get();
        return first ? first->positionCount() : 0;
    };
    while (isStop && firstTrailPoints() > 2) co_await engine::NextFrame{};
    SetTrailsActive(false);
    isStop = false;
    CoHide = {};
}

}  // namespace game
