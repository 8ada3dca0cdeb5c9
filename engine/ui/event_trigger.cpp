#include "engine/ui/event_trigger.h"

#include "engine/assets/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"

namespace engine {

void EventTrigger::AddListener(PointerEventKind kind, PointerAction action) {
    for (Entry& e : triggers_) {
        if (e.eventID == kind) {
            e.callback.AddListener(std::move(action));
            return;
        }
    }
    Entry entry;
    entry.eventID = kind;
    entry.callback.AddListener(std::move(action));
    triggers_.push_back(std::move(entry));
}

void EventTrigger::RemoveListener(PointerEventKind kind, const PointerAction& action) {
    for (Entry& e : triggers_) {
        if (e.eventID == kind) e.callback.RemoveListener(action);
    }
}

bool EventTrigger::PointerInteractable() const { return GroupStateOf(gameObject()).interactable; }

void EventTrigger::OnPointer(const PointerEventData& event) {
    // Listeners may add entries while we run (the list may move): walk by index over the
    // entries there were; each Invoke runs from its own snapshot.
    size_t count = triggers_.size();
    for (size_t i = 0; i < count && i < triggers_.size(); ++i) {
        if (triggers_[i].eventID == event.kind) triggers_[i].callback.Invoke(event);
    }
}

// Its entries hold code (listeners), so templates only name the component.
REGISTER_COMPONENT(EventTrigger);

}  // namespace engine
