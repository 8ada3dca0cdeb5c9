#include "engine/ui/pointer_event.h"

#include "engine/core/any_json.h"

namespace engine {

const char* PointerEventKindName(PointerEventKind kind) {
    std::string_view name = EnumName(kind);
    return name.empty() ? "Unknown" : name.data();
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
