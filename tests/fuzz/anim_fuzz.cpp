// Feeds arbitrary bytes to the clip and controller loaders, then plays whatever loaded on a
// small object tree with frame steps taken from the input, events included.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/animation_events.h"
#include "engine/anim/animator.h"
#include "engine/anim/clip_loader.h"
#include "engine/core/log.h"
#include "engine/core/singletons.h"
#include "engine/scene/scene.h"

namespace {

struct Sink : engine::Component {
    void OnEvent(const std::string& text) {
        // Some texts act on the animator from inside its own tick.
        if (text == "off") gameObject().SetActive(false);
        if (text == "kill") scene().DestroyImmediate(&gameObject());
        if (text == "play" && animator) animator->Play("A");
        if (text == "trigger" && animator) animator->SetTrigger("T");
    }
    engine::Animator* animator = nullptr;
};

void Play(const std::shared_ptr<const engine::AnimatorController>& controller, const uint8_t* steps, size_t n) {
    engine::Scene scene;
    engine::GameObject* root = scene.CreateObject("root");
    scene.CreateObject("B", &scene.CreateObject("A", &root->transform())->transform());
    auto* sink = root->AddComponent<Sink>();
    auto* animator = root->AddComponent<engine::Animator>();
    sink->animator = animator;
    animator->SetController(controller);
    engine::Ref<engine::Animator> ref(animator);
    for (size_t i = 0; i < n && ref; ++i) {
        if (steps[i] % 7 == 0) ref->SetTrigger("T");
        ref->Tick(static_cast<float>(steps[i]) / 64.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool setup = [] {
        engine::Log::SetStderr(false);
        engine::AnimationEvents::Register<Sink>("E", &Sink::OnEvent);
        return true;
    }();
    (void)setup;
    if (size < 2) return 0;
    // The first bytes are frame steps; the rest is the file.
    size_t stepCount = data[0] % 16;
    if (stepCount + 1 > size) return 0;
    const uint8_t* steps = data + 1;
    std::string_view text(reinterpret_cast<const char*>(data + 1 + stepCount), size - 1 - stepCount);

    auto clip = engine::LoadClipFromText(text, "fuzz.json");
    if (clip && clip->loop && !(clip->length > 0)) __builtin_trap();
    auto controller = engine::LoadControllerFromText(text, "fuzz.json");
    if (controller) {
        if (controller->states.empty() || controller->defaultState < 0 ||
            static_cast<size_t>(controller->defaultState) >= controller->states.size()) {
            __builtin_trap();
        }
        Play(controller, steps, stepCount);
    }
    engine::Singletons::ResetAll();
    return 0;
}
