// ui/event_trigger: a pointer-event source: a list of entries, each an event kind with its
// listeners. It takes every kind of pointer event that reaches its element. Main thread only.
#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/ui_event.h"

namespace engine {

using PointerAction = UiAction<const PointerEventData&>;

class EventTrigger : public Component, public PointerHandler {
    FF_COMPONENT(EventTrigger)
public:
    struct Entry {
        PointerEventKind eventID = PointerEventKind::Down;
        UiEvent<const PointerEventData&> callback;
    };

    // Every entry whose kind matches runs, in list order.
    std::vector<Entry>& triggers() { return triggers_; }
    const std::vector<Entry>& triggers() const { return triggers_; }

    // Adds to the first entry of the kind, appending a new entry when there is none.
    void AddListener(PointerEventKind kind, PointerAction action);
    // Removes the action from every entry of the kind; the entries stay, even when empty.
    void RemoveListener(PointerEventKind kind, const PointerAction& action);

    bool HandlesPointer(PointerEventKind) const override { return true; }
    bool PointerInteractable() const override;
    void OnPointer(const PointerEventData& event) override;

private:
    std::vector<Entry> triggers_;
};

}  // namespace engine
