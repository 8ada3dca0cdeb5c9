// ui/rect_transform: the rectangle of a user-interface element inside its parent's rectangle:
// anchors, pivot, anchored position and size delta, in canvas units. Rotation and scale are the
// object's Transform's. Main thread only.
#pragma once

#include <array>

#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/scene/component.h"

namespace engine {

class Canvas;

// Layout rules (all vectors in canvas units, anchors and pivot as fractions of a rectangle):
// - the anchor points are the parent's rectangle at anchorMin and anchorMax;
// - size = (anchorMax - anchorMin) * parent size + sizeDelta;
// - the pivot sits at lerp(anchorMinPoint, anchorMaxPoint, pivot) + anchoredPosition, in the
//   parent's space (origin at the parent's pivot);
// - the element's own rectangle is around its pivot: x = -pivot.x * size.x, y likewise.
// A parent without a RectTransform (nor a Canvas) counts as a zero rectangle at its origin.
//
// The Transform's local x and y mirror the pivot's position once the element is laid out
// (Awake, or the first layout query): layout writes them, and a direct write of the
// Transform's local position (a tween, a re-hang keeping world placement) becomes the new
// anchored position for the current parent. Before that (a template being built) the anchored
// position alone counts. Local z, rotation and scale are the Transform's.
class RectTransform final : public Component {
    FF_COMPONENT(RectTransform)
public:
    void Awake() override;

    const Vec2& anchorMin() const { return anchorMin_; }
    const Vec2& anchorMax() const { return anchorMax_; }
    const Vec2& pivot() const { return pivot_; }
    const Vec2& sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetAnchoredPosition(Vec2 v);

    // Distances of the lower-left and upper-right corners from their anchor points.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);
    // Stretches over the whole parent (anchors 0 and 1, no offsets).
    void StretchToParent();

    // The element's rectangle in its own units, around its pivot.
    RectF rect() const;
    // The pivot's position in the parent's space.
    Vec2 PivotInParent() const;
    // Own units to the parent's units: pivot position, then the Transform's rotation and scale.
    Mat4 LocalMatrix() const;

    Canvas* canvas() const;
    // Own units to the canvas's target: screen pixels or world metres (see Canvas).
    Mat4 LocalToTarget() const;
    // Corners in the target space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetTargetCorners() const;
    // Bounding box of the corners in screen pixels; empty outside a screen-space canvas.
    RectF ScreenRect() const;
    // Whether a screen pixel lies inside the (possibly rotated) rectangle.
    bool ContainsScreenPoint(Vec2 screen) const;

    // Placement given the parent's rectangle, for elements inside a canvas (not a canvas's
    // own object); the per-frame walk uses these.
    RectF RectIn(const RectF& parentRect) const;
    Vec2 PivotIn(const RectF& parentRect) const;
    Mat4 LocalMatrixIn(const RectF& parentRect) const;

private:
    void Adopt(const RectF& parentRect) const;
    Vec2 AnchorReference(const RectF& parentRect) const;
    void Mirror(Vec2 pivot) const;
    void Changed(const RectF& parentRect);
    RectF ParentRect() const;
    bool IsCanvasRoot() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100.0f, 100.0f};
    mutable Vec2 anchoredPosition_{0.0f, 0.0f};
    // What the mirror last wrote, to tell our writes from someone else's.
    mutable bool mirrored_ = false;
    mutable Vec2 mirroredLocal_{0.0f};
};

// The rectangle of any object in a canvas tree: its RectTransform's, its Canvas's when it is a
// canvas root, or a zero rectangle.
RectF UiRectOf(const GameObject& object);
// Local matrix of any object in a canvas tree: its RectTransform's, or its Transform's.
Mat4 UiLocalMatrixIn(const GameObject& object, const RectF& parentRect);
// The point of an element's plane under a screen pixel, in the element's units; false when the
// element is squashed to a line or to nothing (a scale of 0).
bool ScreenToLocal(const Mat4& localToScreen, Vec2 screen, Vec2& local);

}  // namespace engine
