/*
 * Derives world placement from the chain of local placements, turns world-space writes back into
 * local ones, and edits the parent and child links. The local values are the source of truth: a
 * world setter solves for them through the parent and marks the cached world placement stale, and
 * the next read rebuilds it. Changing a parent also raises the scene's structure version, so
 * answers kept from the old hierarchy lapse.
 */
#include "engine/scene/transform.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

void Transform::RefreshWorld() const {
    if (!parent_) {
        world_ = {localPosition_, localRotation_, localScale_};
    } else {
        // Going through World() refreshes stale ancestors first, which keeps the rule
        // MarkWorldStale relies on: a fresh node never hangs under a stale one.
        const WorldPlacement& p = parent_->World();
        // Scale, then rotate, then move: under an unrotated parent at x = 10 with scale 2, local x
        // = 1 lands at world x = 12.
        world_.position = p.position + p.rotation * (p.scale * localPosition_);
        world_.rotation = glm::normalize(p.rotation * localRotation_);
        world_.scale = p.scale * localScale_;
    }
    worldStale_ = false;
}

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    MarkWorldStale();
}

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse must be applied on the left.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
    MarkWorldStale();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& up) {
    Vec3 dir = worldPoint - position();
    // A point at this position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-9f) return;
    SetRotation(math::LookRotation(dir, up));
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return position() + rotation() * (lossyScale() * local);
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 s = lossyScale();
    Vec3 v = glm::inverse(rotation()) * (world - position());
    // A zero scale axis has no inverse; keep that coordinate at zero instead of infinity.
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

Mat4 Transform::localToWorldMatrix() const { return math::TRS(position(), rotation(), lossyScale()); }

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    owner_->scene().OnStructureChanged();
    MarkWorldStale();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    // Activity and world placement are read before unlinking, as afterwards they would no longer
    // reflect the old parent.
    bool wasActive = owner_->activeInHierarchy();
    Vec3 p = position();
    Quat q = rotation();
    Vec3 s = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent) parent->children_.push_back(this);
    owner_->scene().OnStructureChanged();
    // Each scene counts its own versions, so a parent in another scene must have that one raised
    // too.
    if (parent && &parent->owner_->scene() != &owner_->scene()) parent->owner_->scene().OnStructureChanged();
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(p);
        SetRotation(q);
        Vec3 ps = parent ? parent->lossyScale() : Vec3(1);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 stores 3. On a
        // zero axis the world value is stored undivided.
        localScale_ = {ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z};
    }
    owner_->OnHierarchyActivityMaybeChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return owner_->RootIndex();
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Taken out first, so the index counts places among the other siblings: moving A to 1 in [A,
    // B, C] gives [B, A, C].
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

// The huge index is clamped to the end of the list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Empty segments are skipped, so "A//B" equals "A/B" and an empty path returns this transform. The
// first child with a matching name is followed without backtracking: a second "A" is not tried
// when the first has no "B".
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

}  // namespace engine
