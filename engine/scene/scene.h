// scene: owns every scene object and runs the components' per-frame and per-step callbacks,
// deferred destruction and routines. Depends on core and routine. Never draws or simulates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layers.h"
#include "engine/scene/ref.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The loaded scene. Created on first use; Singletons::ResetAll drops it.
    static Scene& Current();

    // A new active object, at the root or under parent (keeping local placement zero).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Destroyed at the end of the frame (after LateUpdate); children go with it.
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Destroyed now.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);
    // Destroys every object not marked to survive scene loads.
    void UnloadObjects();

    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines() { routines_.Tick(); }
    void RunLateUpdate();
    void FlushDestroyed();

    RoutineScheduler& routines() { return routines_; }

    const std::vector<GameObject*>& roots() const { return roots_; }
    size_t objectCount() const { return objects_.size(); }
    // First object with the name, searched depth-first from the roots; active ones only.
    GameObject* Find(std::string_view name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // Calls visit for every live component, in creation order.
    void ForEachComponent(const std::function<void(Component&)>& visit) const;

    // Scene bookkeeping used by GameObject.
    void RegisterComponent(Component* c) {
        components_.push_back(c);
        OnStructureChanged();
    }
    // Changes whenever a component joins or leaves, or an object's parent or activity changes, so
    // answers read off the hierarchy (an object's activity, a collider's body) can be kept until then.
    uint64_t structureVersion() const { return structureVersion_; }
    void OnStructureChanged() {
        ++structureVersion_;
        ++passVersion_;
    }
    // A component was enabled or disabled, or woken: whether the passes call it may have changed.
    void OnCallableChanged() { ++passVersion_; }
    void OnRootChanged(GameObject* object, bool isRoot);
    int RootIndex(const GameObject* object) const;

private:
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    // The per-frame and per-step passes walk only the components whose class has that callback.
    enum Pass { kFixedUpdatePass, kUpdatePass, kLateUpdatePass, kPassCount };
    // The component list only grows between compactions, so a list kept from it is brought up
    // to date by looking at the components added since (`scanned` of them were looked at).
    struct PassList {
        uint64_t compaction = ~uint64_t{0};
        size_t scanned = 0;
        std::vector<Component*> items;  // creation order
        bool walking = false;
        // The places in items of those the last whole walk called, while passVersion_ is what it
        // was then and items has not changed: a component the passes skip (on an inactive object,
        // disabled, asleep) is called again only after one of those changes.
        std::vector<uint32_t> called;
        uint64_t calledAt = ~uint64_t{0};
        uint64_t calledCompaction = ~uint64_t{0};
        size_t calledOf = 0;  // items.size() then
    };
    static bool Skips(const Component& c, Pass pass);
    template <class F>
    void ForEachActive(Pass pass, F&& f);
    // The components that are a T, in creation order, found once per change of the component list.
    template <class T>
    const std::vector<std::pair<Component*, void*>>& ComponentsOfType() const;

    struct TypeList {
        uint64_t compaction = ~uint64_t{0};
        size_t scanned = 0;
        std::vector<std::pair<Component*, void*>> items;  // the component and its T
    };
    // Brings a list kept from components_ up to date: add(component, items) for each component
    // it has not looked at yet, all of them again (the list cleared) after a compaction.
    template <class List, class Add>
    void CatchUp(List& list, Add&& add) const {
        if (list.compaction != compactions_) {
            list.items.clear();
            list.scanned = 0;
            list.compaction = compactions_;
        }
        for (; list.scanned < components_.size(); ++list.scanned) {
            if (Component* c = components_[list.scanned]) add(*c, list.items);
        }
    }

    std::unordered_map<GameObject*, std::unique_ptr<GameObject>> objects_;
    // Destroyed this frame; freed at its end so raw pointers held during the frame stay valid.
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> deadComponents_;
    std::vector<GameObject*> roots_;
    std::vector<Component*> components_;  // creation order; nulls compacted at flush
    std::vector<Ref<GameObject>> pendingObjects_;
    std::vector<Ref<Component>> pendingComponents_;
    RoutineScheduler routines_;
    bool compactPending_ = false;
    uint64_t compactions_ = 0;
    uint64_t structureVersion_ = 0;
    uint64_t passVersion_ = 0;  // moves with structureVersion_ and with any component's being callable
    mutable std::unordered_map<std::type_index, TypeList> byType_;
    PassList passes_[kPassCount];
};

template <class T>
const std::vector<std::pair<Component*, void*>>& Scene::ComponentsOfType() const {
    TypeList& list = byType_[std::type_index(typeid(T))];
    CatchUp(list, [](Component& c, auto& items) {
        if (T* t = dynamic_cast<T*>(&c)) items.emplace_back(&c, static_cast<void*>(t));
    });
    return list.items;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
    for (const auto& [c, t] : ComponentsOfType<T>()) {
        if (c->destroying_) continue;
        if (includeInactive || c->isActiveAndEnabled()) return static_cast<T*>(t);
    }
    return nullptr;
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& [c, t] : ComponentsOfType<T>()) {
        if (c->destroying_) continue;
        if (includeInactive || c->isActiveAndEnabled()) out.push_back(static_cast<T*>(t));
    }
    return out;
}

}  // namespace engine
