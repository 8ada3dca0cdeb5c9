#include "game/ui/util.h"

namespace game {

void Util::AddListener(engine::EventTrigger* source, engine::PointerEventKind eventType,
                       const engine::PointerAction& action) {
    if (!source) return;
    for (auto& entry : source->triggers()) {
        if (entry.eventID == eventType) {
            entry.callback.AddListener(action);
            return;
        }
    }
    engine::EventTrigger::Entry entry;
    entry.eventID = eventType;
    entry.callback.AddListener(action);
    source->triggers().push_back(std::move(entry));
}

void Util::RemoveListener(engine::EventTrigger* source, engine::PointerEventKind eventType,
                          const engine::PointerAction& action) {
    if (!source) return;
    for (auto& entry : source->triggers()) {
        if (entry.eventID == eventType) entry.callback.RemoveListener(action);
    }
}

}  // namespace game
