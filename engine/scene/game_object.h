// scene/game_object: a named scene object with a layer, a tag, an active flag, one Transform
// and its components. Owned by the Scene; hold a Ref<GameObject> anywhere else.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

// Components keep a plain pointer back to this object, so it must stay at one address while they
// live. Lookups and activation follow the order in which components were added.
class GameObject : public SceneItem {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Scene& scene() const { return *scene_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int layer() const { return layer_; }
    // A value outside 0 to 31 is ignored and the old layer stays.
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    // True when this object and all its ancestors are switched on and none of them is under
    // construction.
    bool activeInHierarchy() const;
    // Runs OnEnable/OnDisable down the hierarchy for every object whose activity changes.
    void SetActive(bool active);
    bool destroyed() const { return destroyQueued_; }

    // Objects under construction (a template being instantiated) read as inactive, so their
    // components get Awake and OnEnable only once the whole tree and its fields are built.
    void SetConstructing(bool constructing);

    // Ownership goes to the object. If it is active, Awake has already run when this returns, so
    // whatever Awake needs must come through args, not be set on the result.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponent(std::unique_ptr<Component> component);

    // Returns the first match or null. Matching is by dynamic_cast, so asking for a base class
    // finds derived components; those being destroyed are passed over, disabled ones are not.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // The unfiltered list: unlike the lookups above, it does not leave out components being
    // destroyed.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene bookkeeping.
    int RootIndex() const;
    // Call it after a change that can affect activity, passing what activeInHierarchy returned
    // before that change.
    void OnHierarchyActivityMaybeChanged(bool wasActive);

private:
    friend class Scene;
    void RunActivation();
    void RunDeactivation();
    void AwakeAndEnable(Component& c);
    void DisableComponent(Component& c);

    Scene* scene_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool constructing_ = false;
    bool destroyQueued_ = false;
    bool dontDestroyOnLoad_ = false;
    // activeInHierarchy as of the scene's structure version activeAt_.
    mutable bool activeCached_ = false;
    // Starts at the largest value so the first query does not match the scene's version and has to
    // compute the answer.
    mutable uint64_t activeAt_ = ~uint64_t{0};
    // Declared last and so destroyed first, which leaves the transform and name intact while
    // component destructors run.
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the move below, which empties c.
    T* raw = c.get();
    AddComponent(std::unique_ptr<Component>(std::move(c)));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
        if (c->destroying_) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    // An inactive object ends the search for its whole subtree, since nothing beneath it can be
    // active.
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (Transform* child : transform_.children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    // Depth first, parents before children: for A with children B and C, where B has child D, the
    // order is A, B, D, C.
    for (Transform* child : transform_.children()) {
        for (T* t : child->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at this object, not its parent, and also looks at inactive ancestors.
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

}  // namespace engine
