// The components of the developer demo scene (--demo): things that move, fill and react, so
// every drawing and interface feature can be seen and clicked. Game time unless stated.
#pragma once

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
class UiImage;
class RectTransform;
struct PointerEventData;
}  // namespace engine

namespace game {

// Moves its object round a horizontal circle (a trail behind it shows the path).
class DemoOrbit : public engine::Component {
    FF_COMPONENT(DemoOrbit)
public:
    void Update() override;
    engine::Vec3 center{0};
    float radius = 2;
    float degreesPerSecond = 90;
    float height = 1;
private:
    float angle_ = 0;
};

// Turns its object about world up.
class DemoSpin : public engine::Component {
    FF_COMPONENT(DemoSpin)
public:
    void Update() override;
    float degreesPerSecond = 45;
};

// Fills and empties the image on its object, back and forth, in real time.
class DemoFillCycle : public engine::Component {
    FF_COMPONENT(DemoFillCycle)
public:
    void Update() override;
    float period = 3;  // seconds for empty -> full -> empty
private:
    float time_ = 0;
};

// Counts the clicks of the button on its object into a label.
class DemoClickCounter : public engine::Component {
    FF_COMPONENT(DemoClickCounter)
public:
    void Awake() override;
    void OnClick();
    engine::Ref<engine::Text> label;
    int count = 0;
};

// A drag pad: the marker follows the pointer while it is pressed on the pad.
class DemoDragPad : public engine::Component {
    FF_COMPONENT(DemoDragPad)
public:
    void Awake() override;
    void OnPointer(const engine::PointerEventData& event);
    engine::Ref<engine::RectTransform> marker;
    engine::Ref<engine::Text> label;
};

}  // namespace game
