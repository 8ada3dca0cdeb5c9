/*
 * Lays an element out from its anchors, pivot and size, and keeps the result in step with the
 * Transform's local x and y. Adopt takes an outside move of the Transform into anchoredPosition_;
 * Mirror writes the computed pivot back and remembers it. A setter adopts against the old layout,
 * stores its field, then lets Changed lay out again, so an outside move is not lost. Queries
 * without a parent rectangle climb the parents to find it, and target-space queries chain the
 * local matrices up to the canvas.
 */
#include "engine/ui/rect_transform.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {
namespace {

Mat4 PlacementMatrix(Vec3 position, const Transform& t) {
    return math::TRS(position, t.localRotation(), t.localScale());
}

RectF ParentRectOf(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return parent ? UiRectOf(parent->gameObject()) : RectF{};
}

}  // namespace

RectF UiRectOf(const GameObject& object) {
    // The Canvas comes first: rect() on a canvas root calls back here, so trying the RectTransform
    // first would recurse without end.
    if (const Canvas* c = object.GetComponent<Canvas>()) return c->rect();
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->rect();
    return {};
}

Mat4 UiLocalMatrixIn(const GameObject& object, const RectF& parentRect) {
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) return rt->LocalMatrixIn(parentRect);
    const Transform& t = object.transform();
    return PlacementMatrix(t.localPosition(), t);
}

void RectTransform::Awake() {
    // Fields are all set by now (templates mark their tree as constructing), so the anchored
    // position is the truth; from here on direct writes of the local position are taken over.
    // Any layout query before Awake does the same.
    if (!mirrored_) PivotInParent();
}

bool RectTransform::IsCanvasRoot() const { return gameObject().GetComponent<Canvas>() != nullptr; }

RectF RectTransform::ParentRect() const { return ParentRectOf(gameObject()); }

void RectTransform::Adopt(const RectF& parentRect) const {
    if (!mirrored_) return;
    Vec3 local = transform().localPosition();
    Vec2 xy(local.x, local.y);
    // Mirror records exactly what it wrote, so a difference means an outside write. With the
    // anchor reference at (-50, -50), a Transform moved to (-20, -50) gives an anchored position
    // of (30, 0).
    if (xy == mirroredLocal_) return;
    // Someone else moved the Transform: that is where the pivot is now.
    anchoredPosition_ = xy - AnchorReference(parentRect);
    mirroredLocal_ = xy;
}

void RectTransform::Mirror(Vec2 pivot) const {
    Transform& t = transform();
    Vec3 local = t.localPosition();
    if (local.x != pivot.x || local.y != pivot.y) t.SetLocalPosition({pivot.x, pivot.y, local.z});
    mirroredLocal_ = pivot;
    mirrored_ = true;
}

void RectTransform::Changed(const RectF& parentRect) {
    // Before the first layout (a template still being built) the Transform is left alone.
    if (mirrored_ && !IsCanvasRoot()) PivotIn(parentRect);
}

Vec2 RectTransform::anchoredPosition() const {
    Adopt(ParentRect());
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 v) {
    RectF parent = ParentRect();
    Adopt(parent);
    anchoredPosition_ = v;
    Changed(parent);
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    RectF parent = ParentRect();
    Adopt(parent);
    // anchoredPosition_ stays, so the element moves with its anchors: in a parent spanning x -100
    // to 100, taking both anchors from 0.5 to 0 shifts a pivot at 0 to -100.
    anchorMin_ = min;
    anchorMax_ = max;
    Changed(parent);
}

void RectTransform::SetPivot(Vec2 v) {
    RectF parent = ParentRect();
    Adopt(parent);
    pivot_ = v;
    Changed(parent);
}

void RectTransform::SetSizeDelta(Vec2 v) {
    RectF parent = ParentRect();
    Adopt(parent);
    sizeDelta_ = v;
    Changed(parent);
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vec2(1.0f) - pivot_); }

void RectTransform::SetOffsetMin(Vec2 v) {
    // Read before sizeDelta_ changes, as the opposite corner depends on it. With pivot 0.5 and
    // offsets -40 and 60, setting the minimum to -20 gives sizeDelta 80 and anchored position 20,
    // so the maximum stays 60.
    Vec2 max = offsetMax();
    sizeDelta_ = max - v;
    SetAnchoredPosition(v + sizeDelta_ * pivot_);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Vec2 min = offsetMin();
    sizeDelta_ = v - min;
    SetAnchoredPosition(min + sizeDelta_ * pivot_);
}

void RectTransform::StretchToParent() {
    SetAnchors(Vec2(0.0f), Vec2(1.0f));
    SetSizeDelta(Vec2(0.0f));
    SetAnchoredPosition(Vec2(0.0f));
}

RectF RectTransform::RectIn(const RectF& parentRect) const {
    Vec2 parentSize(parentRect.width, parentRect.height);
    // Nothing clamps the size. Parent width 200, anchors 0 to 1 and sizeDelta -20 give a width of
    // 180, and pivot 0.5 then puts x at -90.
    Vec2 size = (anchorMax_ - anchorMin_) * parentSize + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const RectF& parentRect) const {
    Vec2 origin(parentRect.x, parentRect.y);
    Vec2 size(parentRect.width, parentRect.height);
    Vec2 minPoint = origin + size * anchorMin_;
    Vec2 maxPoint = origin + size * anchorMax_;
    // For a parent from -100 to 100 with anchors 0.25 and 0.75, the anchor points are -50 and 50;
    // pivot 0 picks -50 and pivot 0.5 picks 0.
    return minPoint + (maxPoint - minPoint) * pivot_;
}

Vec2 RectTransform::PivotIn(const RectF& parentRect) const {
    // Must precede the sum, or Mirror would overwrite a position someone else wrote. Right after a
    // setter's own Adopt it finds no difference and leaves the new value alone.
    Adopt(parentRect);
    Vec2 pivot = AnchorReference(parentRect) + anchoredPosition_;
    Mirror(pivot);
    return pivot;
}

Mat4 RectTransform::LocalMatrixIn(const RectF& parentRect) const {
    Vec2 p = PivotIn(parentRect);
    return PlacementMatrix({p.x, p.y, transform().localPosition().z}, transform());
}

// A canvas root is placed by its canvas, not by anchors: its own Transform is left alone.
RectF RectTransform::rect() const { return IsCanvasRoot() ? UiRectOf(gameObject()) : RectIn(ParentRect()); }

Vec2 RectTransform::PivotInParent() const {
    if (!IsCanvasRoot()) return PivotIn(ParentRect());
    Vec3 local = transform().localPosition();
    return {local.x, local.y};
}

Mat4 RectTransform::LocalMatrix() const {
    if (!IsCanvasRoot()) return LocalMatrixIn(ParentRect());
    return PlacementMatrix(transform().localPosition(), transform());
}

Canvas* RectTransform::canvas() const { return Canvas::Of(gameObject()); }

Mat4 RectTransform::LocalToTarget() const {
    Canvas* c = canvas();
    if (!c) return transform().localToWorldMatrix();
    Mat4 m(1.0f);
    // Each parent's matrix goes on the left, so the element's own placement applies first. The
    // canvas's object is left out because CanvasToTarget covers it. The loop ends only there, so
    // Canvas::Of must return this object or an ancestor.
    for (const Transform* t = &transform(); &t->gameObject() != &c->gameObject(); t = t->parent()) {
        m = UiLocalMatrixIn(t->gameObject(), ParentRectOf(t->gameObject())) * m;
    }
    return c->CanvasToTarget() * m;
}

std::array<Vec3, 4> RectTransform::GetTargetCorners() const {
    RectF r = rect();
    Mat4 m = LocalToTarget();
    auto at = [&m](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.x, r.y), at(r.x, r.yMax()), at(r.xMax(), r.yMax()), at(r.xMax(), r.y)};
}

RectF RectTransform::ScreenRect() const {
    Canvas* c = canvas();
    if (!c || !c->IsScreenSpace()) return {};
    auto corners = GetTargetCorners();
    Vec2 lo(corners[0]), hi(corners[0]);
    for (const Vec3& p : corners) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
    Canvas* c = canvas();
    if (!c || !c->IsScreenSpace()) return false;
    Vec2 local;
    return ScreenToLocal(LocalToTarget(), screen, local) && rect().Contains(local);
}

bool ScreenToLocal(const Mat4& localToScreen, Vec2 screen, Vec2& local) {
    // Screen canvases are seen straight on, so a point of the element's plane lands at
    // origin + x * xAxis + y * yAxis on the screen; solve that 2x2 system.
    Vec2 ax(localToScreen[0]), ay(localToScreen[1]), origin(localToScreen[3]);
    float det = ax.x * ay.y - ay.x * ax.y;
    // Written as a negated comparison so that a NaN determinant is refused too; local is then left
    // untouched.
    if (!(std::abs(det) > 1e-12f)) return false;  // squashed to a line or nothing (scale 0)
    Vec2 d = screen - origin;
    // With axes (2, 0) and (0, 2), origin (100, 50) and screen (110, 60), d is (10, 10), det is 4
    // and local is (5, 5).
    local = {(d.x * ay.y - ay.x * d.y) / det, (ax.x * d.y - d.x * ax.y) / det};
    return true;
}

// Until the first layout the setters only store their fields, so the order in which properties are
// applied does not matter.
REGISTER_COMPONENT(RectTransform)
    .Property("anchorMin", &RectTransform::anchorMin, &RectTransform::SetAnchorMin)
    .Property("anchorMax", &RectTransform::anchorMax, &RectTransform::SetAnchorMax)
    .Property("pivot", &RectTransform::pivot, &RectTransform::SetPivot)
    .Property("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta)
    .Property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);

}  // namespace engine
