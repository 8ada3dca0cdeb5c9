/*
 * Manages listeners on an event trigger's entries and finds the screen centre of an interface node
 * by path.
 */
#include "game/ui/util.h"

#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace game {

void Util::AddListener(engine::EventTrigger* source, engine::PointerEventKind eventType,
                       const engine::PointerAction& action) {
    if (!source) return;
    // Reuses the first entry of this kind, so repeated calls do not pile up entries; the action
    // itself is not checked for duplicates.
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

std::optional<engine::Vec2> Util::ActiveNodeCentre(const std::string& path) {
    size_t slash = path.find('/');
    // For "Win_MainWindow/Root/btnStart" the slash is at 14: the scene is searched for
    // "Win_MainWindow", then its transform for "Root/btnStart". Without a slash, substr takes the
    // whole path and the top object is the node.
    engine::GameObject* top = engine::Scene::Current().Find(path.substr(0, slash));
    if (!top) return std::nullopt;
    engine::Transform* node = slash == std::string::npos ? &top->transform() : top->transform().Find(path.substr(slash + 1));
    if (!node || !node->gameObject().activeInHierarchy()) return std::nullopt;
    auto* rect = node->gameObject().GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->ScreenRect().Center();
}

}  // namespace game
