/*
 * Keeps a single interface root alive and maps window types to its canvases. CreateDefault
 * instantiates the template, Awake records the new root in instance_, and Instance then returns
 * it.
 */
#include "game/ui/ui_root_two_d.h"

#include "engine/assets/assets.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace game {

UIRootTwoD* UIRootTwoD::CreateDefault() {
    if (UIRootTwoD* live = Instance()) return live;
    auto tpl = engine::Assets::Load<engine::Template>(kTemplatePath);
    if (!tpl) {
        engine::Log::Error(std::string("UIRootTwoD: no template at ") + kTemplatePath);
        return nullptr;
    }
    engine::Instantiate(*tpl);
    // Reads back what Awake stored, so it depends on the root having woken during Instantiate.
    return Instance();
}

void UIRootTwoD::Awake() {
    // The first root to wake keeps its place; a later one removes its own game object.
    if (UIRootTwoD* live = instance_.get(); live && live != this) {
        engine::Log::Error(" UIRoot2D Already Awaked !!! ");
        scene().DestroyImmediate(&gameObject());
        // Must leave at once: this object has just been destroyed, and going on would replace the
        // live root.
        return;
    }
    instance_ = this;
    scene().DontDestroyOnLoad(&gameObject());
}

engine::Canvas* UIRootTwoD::CanvasFor(WindowType type) const {
    switch (type) {
        case WindowType::Normal: return normalCanvas.get();
        case WindowType::Modal: return modalCanvas.get();
        case WindowType::Tips: return tipCanvas.get();
        case WindowType::System: return systemCanvas.get();
    }
    return nullptr;
}

REGISTER_COMPONENT(UIRootTwoD)
    .Field("normalCanvas", &UIRootTwoD::normalCanvas)
    .Field("modalCanvas", &UIRootTwoD::modalCanvas)
    .Field("tipCanvas", &UIRootTwoD::tipCanvas)
    .Field("systemCanvas", &UIRootTwoD::systemCanvas);

}  // namespace game
