// Small helpers shared by the windows: controls found by child path, components added when
// missing, and listeners on pointer-event sources. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_trigger.h"

namespace game {

class Util {
public:
    // The component T on the node at path ("Root/btnStart", relative to obj's node); null when
    // the node or the component is missing. T may also be GameObject or Transform for the node.
    template <class T>
    static T* GetChildControl(const engine::GameObject* obj, std::string_view path) {
        if (!obj) return nullptr;
        engine::Transform* node = obj->transform().Find(path);
        if (!node) return nullptr;
        if constexpr (std::is_same_v<T, engine::GameObject>) return &node->gameObject();
        else if constexpr (std::is_same_v<T, engine::Transform>) return node;
        else return node->gameObject().GetComponent<T>();
    }

    // obj's component T, adding one first when it has none.
    template <class T>
    static T* AddMissingComponent(engine::GameObject* obj) {
        if (!obj) return nullptr;
        if (T* found = obj->GetComponent<T>()) return found;
        return obj->AddComponent<T>();
    }
    template <class T>
    static T* AddMissingComponent(engine::Component* component) {
        return component ? AddMissingComponent<T>(&component->gameObject()) : nullptr;
    }

    // The screen centre of the interface node at path, whose first name is a scene object
    // anywhere ("Win_MainWindow/Root/btnStart"); none unless the node is active and has a rect.
    static std::optional<engine::Vec2> ActiveNodeCentre(const std::string& path);

    // Adds action to the source's first entry of the kind, appending an entry when it has none.
    static void AddListener(engine::EventTrigger* source, engine::PointerEventKind eventType,
                            const engine::PointerAction& action);
    // Removes action from every entry of the kind; the entries stay, even when empty.
    static void RemoveListener(engine::EventTrigger* source, engine::PointerEventKind eventType,
                               const engine::PointerAction& action);
};

}  // namespace game
