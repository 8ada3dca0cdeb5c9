/*
 * Turns pointer events into a pressed flag and click notifications, and keeps a graphic's tint in
 * step with them. State changes end in RefreshTint, which works the colour out from the current
 * flags instead of remembering the last one. Update repeats this, since a group above can switch
 * interaction off without telling the button.
 */
#include "engine/ui/button.h"

#include "engine/assets/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

void Button::Awake() {
    if (!targetGraphic_) targetGraphic_ = gameObject().GetComponent<Graphic>();
    RefreshTint();
}

void Button::OnDisable() {
    // Otherwise the button could come back enabled still looking pressed.
    pressed_ = false;
    RefreshTint();
}

void Button::SetInteractable(bool v) {
    interactable_ = v;
    if (!v) pressed_ = false;
    RefreshTint();
}

void Button::SetTargetGraphic(Graphic* g) {
    // This button stops refreshing the old graphic, which would otherwise keep its last tint.
    if (Graphic* old = targetGraphic_.get()) old->SetTint(Color::White());
    targetGraphic_ = g;
    RefreshTint();
}

bool Button::IsInteractable() const { return interactable_ && GroupStateOf(gameObject()).interactable; }

bool Button::HandlesPointer(PointerEventKind kind) const { return kind != PointerEventKind::Drag; }

void Button::OnPointer(const PointerEventData& event) {
    switch (event.kind) {
        case PointerEventKind::Down: pressed_ = true; break;
        case PointerEventKind::Up: pressed_ = false; break;
        case PointerEventKind::Click: onClick_.Invoke(); break;
        case PointerEventKind::Drag: break;
    }
    RefreshTint();
}

void Button::OnPointerCancelled() {
    pressed_ = false;
    RefreshTint();
}

void Button::RefreshTint() {
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    // Disabled wins over pressed. A group switching off leaves pressed_ set, so the pressed colour
    // returns if the group comes back before the release.
    if (!IsInteractable()) {
        g->SetTint(disabledColor_);
    } else {
        g->SetTint(pressed_ ? pressedColor_ : normalColor_);
    }
}

REGISTER_COMPONENT(Button)
    .Property("interactable", &Button::interactable, &Button::SetInteractable)
    .Property("normalColor", &Button::normalColor, &Button::SetNormalColor)
    .Property("pressedColor", &Button::pressedColor, &Button::SetPressedColor)
    .Property("disabledColor", &Button::disabledColor, &Button::SetDisabledColor)
    .Property(
        "targetGraphic", [](const Button& b) { return Ref<Graphic>(b.targetGraphic()); },
        [](Button& b, Ref<Graphic> g) { b.SetTargetGraphic(g.get()); });

}  // namespace engine
