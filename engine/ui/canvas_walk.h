// ui/canvas_walk: visits a canvas's tree in draw order (a parent before its children, siblings
// in order), with each element's placement, rectangle and group state worked out top-down.
// Inactive subtrees and nested canvases (they draw on their own) are skipped.
#pragma once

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

template <class Visit>
void WalkChildren(const CanvasNode& parent, Visit& visit) {
    for (Transform* child : parent.object->transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeInHierarchy() || o.GetComponent<Canvas>()) continue;
        CanvasNode node;
        node.object = &o;
        node.toTarget = parent.toTarget * UiLocalMatrixIn(o, parent.rect);
        const RectTransform* rt = o.GetComponent<RectTransform>();
        node.rect = rt ? rt->RectIn(parent.rect) : RectF{};
        node.group = ApplyGroups(o, parent.group);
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
