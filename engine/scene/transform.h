// scene/transform: local placement, parent and ordered children, world placement and
// find-by-path. Owned by its GameObject; children are owned by the scene, not by the parent.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    // Local placement, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        MarkWorldStale();
    }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        MarkWorldStale();
    }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        MarkWorldStale();
    }
    // Puts back a pose read earlier, bit for bit (no renormalising).
    void RestoreLocalPose(const Vec3& p, const Quat& q) {
        localPosition_ = p;
        localRotation_ = q;
        MarkWorldStale();
    }
    Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = math::Euler(e);
        MarkWorldStale();
    }

    // World placement, computed on demand and kept until this transform or an ancestor changes.
    Vec3 position() const { return World().position; }
    Quat rotation() const { return World().rotation; }
    Vec3 lossyScale() const { return World().scale; }
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::kForward; }
    Vec3 up() const { return rotation() * math::kUp; }
    Vec3 right() const { return rotation() * math::kRight; }
    void LookAt(const Vec3& worldPoint, const Vec3& up = math::kUp);
    void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    Mat4 localToWorldMatrix() const;

    // Hierarchy. Re-hanging keeps the world placement when worldPositionStays, else the local.
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform& root();

    // Finds a descendant by a path of child names ("Root/Blood/imgFill"); nullptr if absent.
    Transform* Find(std::string_view path) const;

    // Scene only: unlinks a transform whose object is being destroyed.
    void DetachForDestroy() {
        DetachFromParent();
        children_.clear();
    }

private:
    struct WorldPlacement {
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };

    void DetachFromParent();
    const WorldPlacement& World() const {
        if (worldStale_) RefreshWorld();
        return world_;
    }
    void RefreshWorld() const;
    // A stale transform's descendants are stale too (a fresh one's parent was refreshed first),
    // so the walk stops at the first stale node.
    void MarkWorldStale() {
        if (worldStale_) return;
        worldStale_ = true;
        for (Transform* child : children_) child->MarkWorldStale();
    }

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable WorldPlacement world_;
    mutable bool worldStale_ = true;
};

}  // namespace engine
