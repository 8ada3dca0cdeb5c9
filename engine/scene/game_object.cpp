/*
 * Works out whether an object is active and, when that changes, runs lifecycle callbacks down its
 * tree. Both setters follow one order: read the old activity, change the flag, notify the scene,
 * then compare old with new. A component added to an active object is awakened at once; otherwise
 * it waits for activation.
 */
#include "engine/scene/game_object.h"

#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    if (layer >= 0 && layer < Layers::kCount) layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
    // Asked for every component several times a frame; the answer holds until the hierarchy changes.
    uint64_t now = scene_->structureVersion();
    if (activeAt_ != now) {
        const Transform* parent = transform_.parent();
        // Asks up the chain of parents, each caching its own answer, so one inactive or
        // constructing ancestor makes the whole subtree inactive.
        activeCached_ = activeSelf_ && !constructing_ && (!parent || parent->gameObject().activeInHierarchy());
        activeAt_ = now;
    }
    return activeCached_;
}

void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    // Must be read before the flag changes. Under an inactive parent both readings are false, so
    // no callback runs.
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    scene_->OnStructureChanged();
    OnHierarchyActivityMaybeChanged(wasActive);
}

void GameObject::SetConstructing(bool constructing) {
    bool wasActive = activeInHierarchy();
    constructing_ = constructing;
    scene_->OnStructureChanged();
    OnHierarchyActivityMaybeChanged(wasActive);
}

void GameObject::OnHierarchyActivityMaybeChanged(bool wasActive) {
    bool now = activeInHierarchy();
    if (wasActive && !now) RunDeactivation();
    if (!wasActive && now) RunActivation();
    scene_->OnRootChanged(this, transform_.parent() == nullptr);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->owner_ = this;
    components_.push_back(std::move(component));
    scene_->RegisterComponent(c);
    if (activeInHierarchy()) AwakeAndEnable(*c);
    return c;
}

void GameObject::AwakeAndEnable(Component& c) {
    if (c.destroying_) return;
    if (!c.awoken_) {
        // Set before the call, so an activation triggered from inside Awake cannot run it twice.
        c.awoken_ = true;
        scene_->OnCallableChanged();
        c.Awake();
    }
    // Awake may have deactivated the object or disabled the component.
    if (c.enabled_ && !c.enabledCalled_ && activeInHierarchy() && !c.destroying_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    }
}

void GameObject::DisableComponent(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void GameObject::RunActivation() {
    // Index loops: a callback may add components or children while we walk.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Checked at each step, as an earlier callback may have deactivated the object; the
        // remaining components then stay asleep.
        if (!activeInHierarchy()) return;
        AwakeAndEnable(*components_[i]);
    }
    auto children = transform_.children();
    for (Transform* child : children) {
        GameObject& o = child->gameObject();
        // A child switched off by itself does not change with its parent. The parent check passes
        // over a child that a callback has moved elsewhere.
        if (o.activeSelf_ && !o.constructing_ && child->parent() == &transform_) o.RunActivation();
    }
}

void GameObject::RunDeactivation() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        DisableComponent(c);
        // Needed for disabled components too, since SetEnabled(false) leaves their routines
        // running.
        scene_->routines().StopAll(&c);
    }
    auto children = transform_.children();
    for (Transform* child : children) {
        GameObject& o = child->gameObject();
        if (o.activeSelf_ && !o.constructing_ && child->parent() == &transform_) o.RunDeactivation();
    }
}

int GameObject::RootIndex() const { return scene_->RootIndex(this); }

}  // namespace engine
