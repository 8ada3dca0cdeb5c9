#include "engine/scene/scene.h"

#include <algorithm>

#include "engine/core/singletons.h"

namespace engine {
namespace {
std::unique_ptr<Scene>& CurrentSlot() {
    static auto& current = *new std::unique_ptr<Scene>;  // never destroyed: see Singletons
    return current;
}
// While the current scene is being torn down, callbacks asking for it still get it.
Scene* tearingDown = nullptr;
}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
    routines_.StopEverything();
    // Destroy top-down without callbacks into a half-dead scene.
    auto roots = roots_;
    for (GameObject* r : roots) DestroyNow(r);
    graveyard_.clear();
    deadComponents_.clear();
}

Scene& Scene::Current() {
    if (tearingDown) return *tearingDown;
    auto& slot = CurrentSlot();
    if (!slot) {
        slot = std::make_unique<Scene>();
        Singletons::Register([] {
            tearingDown = CurrentSlot().get();
            CurrentSlot().reset();
            tearingDown = nullptr;
        });
    }
    return *slot;
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto object = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = object.get();
    objects_.emplace(raw, std::move(object));
    if (parent) {
        raw->transform().SetParent(parent, false);
    } else {
        roots_.push_back(raw);
    }
    return raw;
}

void Scene::OnRootChanged(GameObject* object, bool isRoot) {
    auto it = std::find(roots_.begin(), roots_.end(), object);
    bool listed = it != roots_.end();
    if (isRoot && !listed) roots_.push_back(object);
    if (!isRoot && listed) roots_.erase(it);
}

int Scene::RootIndex(const GameObject* object) const {
    auto it = std::find(roots_.begin(), roots_.end(), object);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->destroyQueued_) return;
    object->destroyQueued_ = true;
    pendingObjects_.emplace_back(object);
}

void Scene::Destroy(Component* component) {
    if (!component || component->destroying_) return;
    pendingComponents_.emplace_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (!object || !objects_.count(object)) return;
    DestroyNow(object);
}

void Scene::DestroyNow(GameObject* object) {
    if (!object || !objects_.count(object)) return;
    object->destroyQueued_ = true;
    OnStructureChanged();
    if (object->activeInHierarchy()) object->RunDeactivation();
    // Children first, as they entered after their parent.
    auto children = object->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) DestroyNow(&(*it)->gameObject());
    OnStructureChanged();
    for (auto& c : object->components_) {
        if (!c->destroying_) {
            c->destroying_ = true;
            OnStructureChanged();
            routines_.StopAll(c.get());
            c->OnDestroy();
        }
    }
    for (auto& c : object->components_) {
        c->Invalidate();
        deadComponents_.push_back(std::move(c));
    }
    object->components_.clear();
    object->transform().DetachForDestroy();
    OnStructureChanged();
    OnRootChanged(object, false);
    object->Invalidate();
    auto node = objects_.extract(object);
    // Kept until the frame's end so loops walking raw pointers this frame stay safe.
    graveyard_.push_back(std::move(node.mapped()));
    compactPending_ = true;
}

void Scene::DestroyComponentNow(Component* c) {
    if (!c || c->destroying_) return;
    GameObject& o = c->gameObject();
    o.DisableComponent(*c);
    c->destroying_ = true;
    OnStructureChanged();
    routines_.StopAll(c);
    c->OnDestroy();
    c->Invalidate();
    auto& list = o.components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        deadComponents_.push_back(std::move(*it));
        list.erase(it);
    }
    OnStructureChanged();
    compactPending_ = true;
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (object) object->transform().root().gameObject().dontDestroyOnLoad_ = true;
}

void Scene::UnloadObjects() {
    auto roots = roots_;
    for (GameObject* r : roots) {
        if (!r->dontDestroyOnLoad_) DestroyNow(r);
    }
}

bool Scene::Skips(const Component& c, Pass pass) {
    switch (pass) {
        case kFixedUpdatePass: return c.noFixedUpdate_;
        case kUpdatePass: return c.noUpdate_;
        default: return c.noLateUpdate_;
    }
}

template <class F>
void Scene::ForEachActive(Pass pass, F&& f) {
    auto runs = [](Component* c) {
        return c && !c->destroying_ && c->enabled_ && c->awoken_ && c->owner_->activeInHierarchy();
    };
    PassList& list = passes_[pass];
    if (list.walking) {
        // A pass run from inside itself: the plain walk, leaving the outer walk's list alone.
        size_t count = components_.size();
        for (size_t i = 0; i < count; ++i) {
            if (runs(components_[i])) f(*components_[i]);
        }
        return;
    }
    // Those already in the list that have stopped taking the pass were pruned after their walk,
    // and a component never takes a pass again once it has stopped.
    CatchUp(list, [pass](Component& c, std::vector<Component*>& items) {
        if (!Skips(c, pass)) items.push_back(&c);
    });
    // Components added during the walk wait for the next frame.
    list.walking = true;
    bool pruned = false;
    size_t count = list.items.size();
    auto call = [&](size_t i) {
        Component* c = list.items[i];
        if (!runs(c)) return false;
        f(*c);
        pruned = pruned || Skips(*c, pass);
        return true;
    };
    uint64_t version = passVersion_;
    size_t next = 0;  // items before it were visited
    if (list.calledAt == version && list.calledOf == count && list.calledCompaction == list.compaction) {
        // Only those called last time can run, until something changes; once it has (a callback
        // woke or enabled a component), the rest of the walk looks at every item again.
        for (uint32_t i : list.called) {
            if (passVersion_ != version) break;
            call(i);
            next = size_t(i) + 1;
        }
        if (passVersion_ != version) {
            for (size_t i = next; i < count; ++i) call(i);
        }
    } else {
        list.called.clear();
        for (size_t i = 0; i < count; ++i) {
            if (call(i)) list.called.push_back(uint32_t(i));
        }
    }
    // The list of those called holds only if nothing changed on the way and nothing was pruned.
    if (passVersion_ == version && !pruned) {
        list.calledAt = version;
        list.calledOf = count;
        list.calledCompaction = list.compaction;
    } else {
        list.calledAt = ~uint64_t{0};
    }
    list.walking = false;
    if (pruned) std::erase_if(list.items, [pass](Component* c) { return Skips(*c, pass); });
}

namespace {
// Start runs before a component's first FixedUpdate or Update, whichever comes first.
bool EnsureStarted(Component& c, bool& started) {
    if (started) return true;
    started = true;
    c.Start();
    return c.isActiveAndEnabled();
}
}  // namespace

void Scene::RunFixedUpdate() {
    ForEachActive(kFixedUpdatePass, [](Component& c) {
        if (EnsureStarted(c, c.started_)) c.FixedUpdate();
    });
}

void Scene::RunUpdate() {
    ForEachActive(kUpdatePass, [](Component& c) {
        if (EnsureStarted(c, c.started_)) c.Update();
    });
}

void Scene::RunLateUpdate() {
    ForEachActive(kLateUpdatePass, [](Component& c) {
        if (c.started_) c.LateUpdate();
    });
}

void Scene::FlushDestroyed() {
    // Destroying may queue more (OnDestroy destroying others), so drain until quiet.
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        auto objects = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (auto& ref : objects) {
            if (GameObject* o = ref.get()) DestroyNow(o);
        }
        auto comps = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (auto& ref : comps) {
            if (Component* c = ref.get()) DestroyComponentNow(c);
        }
    }
    if (compactPending_) {
        std::erase_if(components_, [](Component* c) { return c->destroying_; });
        ++compactions_;
        compactPending_ = false;
    }
    deadComponents_.clear();
    graveyard_.clear();
}

namespace {
GameObject* FindActiveByName(Transform& t, std::string_view name) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (Transform* child : t.children()) {
        if (GameObject* found = FindActiveByName(*child, name)) return found;
    }
    return nullptr;
}
}  // namespace

GameObject* Scene::Find(std::string_view name) const {
    for (GameObject* r : roots_) {
        if (GameObject* found = FindActiveByName(r->transform(), name)) return found;
    }
    return nullptr;
}

void Scene::ForEachComponent(const std::function<void(Component&)>& visit) const {
    for (Component* c : components_) {
        if (c && !c->destroying_) visit(*c);
    }
}

}  // namespace engine
