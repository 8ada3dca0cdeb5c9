// ui/event_system: routes pointer events (mouse, touch, scripted input) to the front-most
// user-interface element that takes them. Depends on scene, platform input and the canvas.
// Never draws; never routes to world-space canvases. Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/platform/input.h"
#include "engine/scene/ref.h"
#include "engine/ui/pointer_event.h"

namespace engine {

class GameObject;
class Scene;

// Routing rules:
// - A Down hits the front-most raycast target under it (screen canvases from the top layer
//   down, then reverse draw order); inactive objects, disabled graphics and subtrees under a
//   group that does not block raycasts are not hit. Colour alpha does not matter.
// - From the hit object up through its parents, the first object with an enabled pointer
//   handler for the kind receives it (all such handlers on that object). If none of them is
//   interactable (a disabled button, a group with interaction off), the event is dropped: it
//   never falls through to what lies behind.
// - The object that took the Down keeps the pointer: it gets the Drags and the Up even when
//   the pointer leaves it. A Drag or an Up without a Down goes nowhere.
// - A Click follows the Up when the release hits the same click handler as the press.
// - A handler that throws is logged; the other handlers still run.
class EventSystem {
public:
    // The process-wide instance (reset by Singletons), routing into Scene::Current().
    static EventSystem& Current();
    // The scripted-input entry: the same path as the device's events. Drag moves the pointer,
    // Click presses and releases at the position.
    static void Inject(PointerEventKind kind, Vec2 screenPos, int pointerId);

    // Routes the frame's device pointer events in arrival order.
    void Process(const InputFrame& frame);
    void Send(PointerEventKind kind, Vec2 screenPos, int64_t pointerId);

    // The front-most raycast target under a screen pixel, or null.
    GameObject* Raycast(Vec2 screenPos) const;
    bool IsPointerDown(int64_t pointerId) const { return presses_.count(pointerId) != 0; }
    size_t PressedCount() const { return presses_.size(); }

private:
    struct Press {
        Ref<GameObject> downTarget;
        Ref<GameObject> dragTarget;
        Ref<GameObject> clickTarget;
        Vec2 pressPosition{0};
        Vec2 lastPosition{0};
    };

    void Down(Vec2 pos, int64_t id);
    void Drag(Vec2 pos, int64_t id);
    void Up(Vec2 pos, int64_t id, bool allowClick);
    PointerEventData MakeEvent(PointerEventKind kind, const Press& press, Vec2 pos, int64_t id) const;

    std::unordered_map<int64_t, Press> presses_;
};

// The first object from start up through its parents with an enabled pointer handler for kind.
GameObject* FindPointerHandler(GameObject* start, PointerEventKind kind);
// Sends the event to every enabled, interactable handler for its kind on target. Returns how
// many ran.
int DeliverPointerEvent(GameObject& target, const PointerEventData& event);

}  // namespace engine
