// A node held across frames: the weak handle of its object, read back as its transform, so a
// destroyed node reads as none instead of dangling.
#pragma once

#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace game {

class NodeRef {
public:
    NodeRef() = default;
    NodeRef(std::nullptr_t) {}
    NodeRef(engine::Transform* node) : object_(node ? &node->gameObject() : nullptr) {}

    engine::Transform* get() const {
        engine::GameObject* o = object_.get();
        return o ? &o->transform() : nullptr;
    }
    engine::Transform* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { object_.reset(); }
    bool operator==(const NodeRef& o) const { return get() == o.get(); }

private:
    engine::Ref<engine::GameObject> object_;
};

}  // namespace game
