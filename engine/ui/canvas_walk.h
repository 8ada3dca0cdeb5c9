// ui/canvas_walk: visits a canvas's tree in draw order (a parent before its children, siblings
// in order), with each element's placement, rectangle and group state worked out top-down.
// Inactive subtrees and nested canvases (they draw on their own) are skipped.
#pragma once

#include <typeinfo>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

struct CanvasNode {
    GameObject* object = nullptr;
    Mat4 toTarget{1.0f};  // element units to screen pixels or world metres
    RectF rect;           // around the element's pivot
    GroupState group;     // groups on the element and above it
};

namespace canvas_walk_detail {

// The parts of an object the walk needs, found in one pass over its components.
struct NodeParts {
    const RectTransform* rect = nullptr;
    bool canvas = false;
    bool groups = false;
};

// Exact type tests: these run for every component of every element every frame, and the
// three classes are final.
inline NodeParts FindParts(const GameObject& o) {
    NodeParts parts;
    for (const auto& c : o.components()) {
        const Component& component = *c;
        const std::type_info& type = typeid(component);
        if (type == typeid(RectTransform)) {
            if (!parts.rect) parts.rect = static_cast<const RectTransform*>(c.get());
        } else if (type == typeid(Canvas)) {
            parts.canvas = true;
        } else if (type == typeid(CanvasGroup)) {
            parts.groups = true;
        }
    }
    return parts;
}

template <class Visit>
void WalkChildren(const CanvasNode& parent, Visit& visit) {
    for (Transform* child : parent.object->transform().children()) {
        GameObject& o = child->gameObject();
        // The parent is active, so the child's own flag decides (objects under construction
        // read as inactive through activeInHierarchy).
        if (!o.activeSelf() || !o.activeInHierarchy()) continue;
        NodeParts parts = FindParts(o);
        if (parts.canvas) continue;
        CanvasNode node;
        node.object = &o;
        if (parts.rect) {
            node.toTarget = parent.toTarget * parts.rect->LocalMatrixIn(parent.rect);
            node.rect = parts.rect->RectIn(parent.rect);
        } else {
            node.toTarget = parent.toTarget * UiLocalMatrixIn(o, parent.rect);
        }
        node.group = parts.groups ? ApplyGroups(o, parent.group) : parent.group;
        visit(node);
        WalkChildren(node, visit);
    }
}

}  // namespace canvas_walk_detail

// visit(const CanvasNode&) runs for the canvas's own object first. Callers must not change
// the hierarchy from inside visit.
template <class Visit>
void WalkCanvas(const Canvas& canvas, Visit&& visit) {
    GameObject& root = canvas.gameObject();
    if (!root.activeInHierarchy() || !canvas.enabled()) return;
    CanvasNode node;
    node.object = &root;
    node.toTarget = canvas.CanvasToTarget();
    node.rect = canvas.rect();
    node.group = GroupStateOf(root);
    visit(node);
    canvas_walk_detail::WalkChildren(node, visit);
}

}  // namespace engine
