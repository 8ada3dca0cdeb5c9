#include "engine/ui/pointer_event.h"

#include "engine/core/any_json.h"

namespace engine {

const char* PointerEventKindName(PointerEventKind kind) {
    switch (kind) {
        case PointerEventKind::Down: return "Down";
        case PointerEventKind::Up: return "Up";
        case PointerEventKind::Drag: return "Drag";
        case PointerEventKind::Click: return "Click";
    }
    return "Unknown";
}

namespace {
// Pointer events travel in bus arguments; the trace shows what they carried.
[[maybe_unused]] const bool kPointerJson = [] {
    AnyJson::Register<PointerEventData>([](const PointerEventData& e) {
        return nlohmann::json{{"kind", PointerEventKindName(e.kind)},
                              {"id", e.pointerId},
                              {"pos", {e.position.x, e.position.y}},
                              {"delta", {e.delta.x, e.delta.y}}};
    });
    return true;
}();
}  // namespace

}  // namespace engine
