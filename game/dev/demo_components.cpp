/*
 * Drives the moving and clickable parts of a demo scene. The orbit, spin and fill components
 * advance a little in each Update, while the click counter and drag pad subscribe to interface
 * events in Awake and then act only when called. Labels and the marker are references that may be
 * empty, and the code tests them before use.
 */
#include "game/dev/demo_components.h"

#include <cmath>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"

namespace game {

REGISTER_COMPONENT(DemoOrbit)
    .Field("center", &DemoOrbit::center)
    .Field("radius", &DemoOrbit::radius)
    .Field("degreesPerSecond", &DemoOrbit::degreesPerSecond)
    .Field("height", &DemoOrbit::height);
REGISTER_COMPONENT(DemoSpin).Field("degreesPerSecond", &DemoSpin::degreesPerSecond);
REGISTER_COMPONENT(DemoFillCycle).Field("period", &DemoFillCycle::period);
REGISTER_COMPONENT(DemoClickCounter).Field("label", &DemoClickCounter::label);
REGISTER_COMPONENT(DemoDragPad).Field("marker", &DemoDragPad::marker).Field("label", &DemoDragPad::label);

void DemoOrbit::Update() {
    // Adding up steps, rather than multiplying total time by the speed, lets degreesPerSecond
    // change without a jump.
    angle_ += degreesPerSecond * engine::Time::deltaTime();
    float a = angle_ * engine::math::kDeg2Rad;
    // Placed afresh from center every frame, so position errors do not build up and a move made
    // elsewhere is overwritten. With radius 2 and height 1, an angle of 90 degrees gives center +
    // (0, 1, 2).
    transform().SetPosition(center + engine::Vec3(std::cos(a) * radius, height, std::sin(a) * radius));
}

void DemoSpin::Update() {
    engine::Quat turn = engine::math::AngleAxis(degreesPerSecond * engine::Time::deltaTime(), engine::math::kUp);
    // The turn stands on the left, so it applies about the world's up axis even when the object is
    // tilted.
    transform().SetRotation(turn * transform().rotation());
}

void DemoFillCycle::Update() {
    auto* image = gameObject().GetComponent<engine::UiImage>();
    // A period of 0 would divide by zero below.
    if (!image || period <= 0) return;
    time_ += engine::Time::unscaledDeltaTime();
    float phase = std::fmod(time_, period) / period;
    // A triangle wave: with period 3, both 0.75 s (phase 0.25) and 2.25 s (phase 0.75) give a fill
    // of 0.5.
    image->SetFillAmount(phase < 0.5f ? phase * 2 : 2 - phase * 2);
}

void DemoClickCounter::Awake() {
    if (auto* button = gameObject().GetComponent<engine::Button>()) {
        button->onClick().AddListener(engine::UiAction<>(this, &DemoClickCounter::OnClick));
    }
}

void DemoClickCounter::OnClick() {
    ++count;
    // Clicks are counted even without a label.
    if (engine::Text* t = label.get()) t->SetText("Clicked " + std::to_string(count) + (count == 1 ? " time" : " times"));
}

void DemoDragPad::Awake() {
    auto* trigger = gameObject().GetComponent<engine::EventTrigger>();
    if (!trigger) trigger = gameObject().AddComponent<engine::EventTrigger>();
    // One handler serves all three kinds, so a plain press already moves the marker before any
    // drag.
    for (auto kind : {engine::PointerEventKind::Down, engine::PointerEventKind::Drag, engine::PointerEventKind::Up}) {
        trigger->AddListener(kind, engine::PointerAction(this, &DemoDragPad::OnPointer));
    }
}

void DemoDragPad::OnPointer(const engine::PointerEventData& event) {
    engine::RectTransform* m = marker.get();
    auto* pad = gameObject().GetComponent<engine::RectTransform>();
    if (!m || !pad) return;
    engine::RectF r = pad->ScreenRect();
    // The marker's anchored position is in canvas units from the pad's centre.
    float scale = engine::Canvas::ScaleFactor();
    // Turns screen pixels into canvas units: 100 pixels right of the centre at scale 2 is 50
    // units. A scale that is not positive counts as 1. Nothing clamps the result to the pad.
    engine::Vec2 p = (event.position - r.Center()) / (scale > 0 ? scale : 1.0f);
    m->SetAnchoredPosition(p);
    if (engine::Text* t = label.get()) {
        t->SetText(event.kind == engine::PointerEventKind::Up ? "Drag me" : "Dragging");
    }
}

}  // namespace game
