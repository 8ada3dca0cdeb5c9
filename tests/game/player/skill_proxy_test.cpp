// The skill component's switches: one hit volume per slot, glove trails that come on at a fling
// and go off once the first has run out, one trail check at a time.
#include <gtest/gtest.h>

#include <memory>

#include "engine/app/standard_frame.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/scene.h"
#include "game/player/skill_proxy.h"
#include "game/player/trigger_proxy.h"

namespace game {
namespace {

class SkillProxyTest : public testing::Test {
protected:
    void SetUp() override {
        engine::Scene& scene = engine::Scene::Current();
        engine::GameObject* root = scene.CreateObject("Player");
        root->SetConstructing(true);  // built like a template: fields first, then OnEnable
        proxy = root->AddComponent<SkillProxy>();
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* v = scene.CreateObject("Skill" + std::to_string(i), &root->transform());
            proxy->skillList.push_back(v->AddComponent<TriggerProxy>());
            volumes.push_back(v);
        }
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* t = scene.CreateObject("Trail" + std::to_string(i), &root->transform());
            engine::TrailRenderer* trail = t->AddComponent<engine::TrailRenderer>();
            trail->time = 0.3f;
            trail->minVertexDistance = 0.01f;
            trail->emitting = false;  // as the fighter template keeps them until a fling
            proxy->boxEffectList.push_back(trail);
            trails.push_back(trail);
        }
        root->SetConstructing(false);
        loop = std::make_unique<engine::StandardFrame>(scene);
        Frame();
    }
    void Frame() { loop->RunFrame(1.0f / 60.0f); }
    // Moves the first trail's glove so the trail keeps points.
    void Swing(int frames) {
        for (int i = 0; i < frames; ++i) {
            trails[0]->transform().Translate({0.1f, 0, 0});
            Frame();
        }
    }
    bool TrailsOn() const { return trails[0]->gameObject().activeSelf() && trails[1]->gameObject().activeSelf(); }
    bool TrailsOff() const { return !trails[0]->gameObject().activeSelf() && !trails[1]->gameObject().activeSelf(); }
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto* v : volumes) out.push_back(v->activeSelf());
        return out;
    }

    SkillProxy* proxy = nullptr;
    std::vector<engine::GameObject*> volumes;
    std::vector<engine::TrailRenderer*> trails;
    std::unique_ptr<engine::StandardFrame> loop;
};

TEST_F(SkillProxyTest, StartsWithTrailsOffAndVolumesHidden) {
    EXPECT_TRUE(TrailsOff());
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(SkillProxyTest, ShowSkillShowsOnlyItsSlotAndTheTrails) {
    proxy->ShowSkill(2);
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(TrailsOn());
    EXPECT_TRUE(trails[0]->emitting && trails[1]->emitting);
    proxy->ShowSkill(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false}));
    proxy->HideSkill();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
    proxy->gameObject().SetActive(false);
    proxy->ShowSkill(1);
    proxy->gameObject().SetActive(true);  // enabling hides the volumes again
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
}

TEST_F(SkillProxyTest, TrailsGoOffOnceTheFirstHasRunOut) {
    proxy->ShowBoxEffect();
    Swing(10);
    ASSERT_GT(trails[0]->positionCount(), 2);
    proxy->HideBoxEffect();
    engine::RoutineHandle check = proxy->CoHide;
    EXPECT_TRUE(check.Running());
    proxy->HideBoxEffect();  // a second call while checking starts nothing new
    EXPECT_TRUE(proxy->CoHide == check);
    Swing(3);
    EXPECT_TRUE(TrailsOn());  // still drawing what the glove left
    for (int i = 0; i < 30; ++i) Frame();  // the glove rests; its points expire
    EXPECT_TRUE(TrailsOff());
    EXPECT_FALSE(check.Running());
    EXPECT_FALSE(proxy->isStop);
    proxy->HideBoxEffect();  // after the trails went off a new check may start
    EXPECT_FALSE(proxy->CoHide.Running());  // they are already out: it ends at once
    EXPECT_TRUE(TrailsOff());
}

TEST_F(SkillProxyTest, ANewFlingDuringTheCheckTurnsTheTrailsOffNextFrameAndBackOnLater) {
    proxy->ShowBoxEffect();
    Swing(10);
    proxy->HideBoxEffect();
    Swing(1);
    proxy->ShowBoxEffect();
    EXPECT_TRUE(TrailsOn());
    Swing(1);
    EXPECT_TRUE(TrailsOff());
    EXPECT_FALSE(proxy->CoHide.Running());
    proxy->ShowBoxEffect();
    EXPECT_TRUE(TrailsOn());
    EXPECT_EQ(trails[1]->positionCount(), 0);  // a trail that comes back starts afresh
}

}  // namespace
}  // namespace game
