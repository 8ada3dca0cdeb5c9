// The root of the user interface: one canvas per window layer. One per run; it survives scene
// changes. Windows are hung under the canvas of their WindowType.
#pragma once

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas.h"
#include "game/ui/window_info.h"

namespace game {

class UIRootTwoD : public engine::Component {
    FF_COMPONENT(UIRootTwoD)
public:
    // The template of the root with its four canvases ("ui/UIRoot").
    static constexpr const char* kTemplatePath = "ui/UIRoot";

    // The live root; null before one has woken.
    static UIRootTwoD* Instance() { return instance_.get(); }
    // Instantiates the root from its template when there is none yet; null (logged) when the
    // template is missing.
    static UIRootTwoD* CreateDefault();

    // A second root destroys itself at once.
    void Awake() override;

    // The canvas of a window type; null for a value outside the enumeration or an unset one.
    engine::Canvas* CanvasFor(WindowType type) const;

    engine::Ref<engine::Canvas> normalCanvas;
    engine::Ref<engine::Canvas> modalCanvas;
    engine::Ref<engine::Canvas> tipCanvas;
    engine::Ref<engine::Canvas> systemCanvas;

private:
    static inline engine::Ref<UIRootTwoD> instance_;
};

}  // namespace game
