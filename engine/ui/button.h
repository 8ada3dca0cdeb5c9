// ui/button: a clickable control: click listeners, an interactable switch and a colour tint
// on its target graphic while pressed or disabled. A click is a press and a release on the
// same button (the event system decides). Main thread only.
#pragma once

#include "engine/render/color.h"
#include "engine/scene/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Component, public PointerHandler {
    FF_COMPONENT(Button)
public:
    void Awake() override;
    void Update() override { RefreshTint(); }
    void OnDisable() override;

    UiEvent<>& onClick() { return onClick_; }

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v);
    // The graphic the tint goes on; the object's own graphic when none is set at Awake.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void SetTargetGraphic(Graphic* g);

    const Color& normalColor() const { return normalColor_; }
    const Color& pressedColor() const { return pressedColor_; }
    const Color& disabledColor() const { return disabledColor_; }
    void SetNormalColor(const Color& c) { normalColor_ = c; RefreshTint(); }
    void SetPressedColor(const Color& c) { pressedColor_ = c; RefreshTint(); }
    void SetDisabledColor(const Color& c) { disabledColor_ = c; RefreshTint(); }

    bool pressed() const { return pressed_; }
    // Interactable itself and under no group that switched interaction off.
    bool IsInteractable() const;

    bool HandlesPointer(PointerEventKind kind) const override;
    bool PointerInteractable() const override { return IsInteractable(); }
    void OnPointer(const PointerEventData& event) override;
    void OnPointerCancelled() override;

private:
    void RefreshTint();

    UiEvent<> onClick_;
    Ref<Graphic> targetGraphic_;
    bool interactable_ = true;
    bool pressed_ = false;
    Color normalColor_ = Color::White();
    Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
};

}  // namespace engine
