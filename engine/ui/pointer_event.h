// ui/pointer_event: what a pointer event tells its handler, and the interface of the
// components that take pointer events (buttons, event triggers). Main thread only.
#pragma once

#include <cstdint>

#include "engine/core/enum_text.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"

namespace engine {

class GameObject;

// Down, Up and Drag come from the device (Drag is a move while pressed); Click is made by the
// event system from a Down and an Up on the same element. Inject(Click) presses and releases.
enum class PointerEventKind { Down, Up, Drag, Click };

template <>
struct EnumText<PointerEventKind> {
    static constexpr std::string_view kName = "PointerEventKind";
    static constexpr std::array<std::pair<PointerEventKind, std::string_view>, 4> kValues{{
        {PointerEventKind::Down, "Down"},
        {PointerEventKind::Up, "Up"},
        {PointerEventKind::Drag, "Drag"},
        {PointerEventKind::Click, "Click"},
    }};
};

const char* PointerEventKindName(PointerEventKind kind);

// Positions are screen pixels, origin bottom-left, y up.
struct PointerEventData {
    PointerEventKind kind = PointerEventKind::Down;
    int64_t pointerId = -1;   // -1 the mouse; fingers keep their device id while down
    Vec2 position{0};         // where the pointer is now
    Vec2 delta{0};            // movement since the previous event of this pointer
    Vec2 pressPosition{0};    // where it went down
    Ref<GameObject> pressTarget;  // the object whose handler took the Down, if any
};

// A component that takes pointer events. The event system looks for one from the element hit
// up through its parents and sends the event to every such component on the first object that
// handles the kind.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool HandlesPointer(PointerEventKind kind) const = 0;
    // False makes the element take no events (they do not fall through to elements behind).
    virtual bool PointerInteractable() const { return true; }
    virtual void OnPointer(const PointerEventData& event) = 0;
    // The pointer that pressed this handler is gone without an Up reaching it (the handler was
    // hidden, or a new press replaced the old one).
    virtual void OnPointerCancelled() {}
};

}  // namespace engine
