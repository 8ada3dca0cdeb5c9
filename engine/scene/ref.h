// scene/ref: weak handles to scene objects and components that read as none once the target
// is destroyed. Depends on nothing. Never keeps its target alive.
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

// Base of everything the scene owns; carries the liveness token weak handles watch.
class SceneItem {
public:
    SceneItem() : alive_(std::make_shared<int>(0)) {}
    SceneItem(const SceneItem&) = delete;
    SceneItem& operator=(const SceneItem&) = delete;
    virtual ~SceneItem() = default;
    std::weak_ptr<const void> AliveToken() const { return alive_; }

private:
    friend class Scene;
    // Handles read as none from here on, even while the memory is kept to the frame's end.
    void Invalidate() { alive_.reset(); }

    std::shared_ptr<const int> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target_(target) {
        if (target) alive_ = target->AliveToken();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return alive_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    // Two handles are equal when they name the same live target (or both name none).
    template <class U>
    bool operator==(const Ref<U>& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* target_ = nullptr;
    std::weak_ptr<const void> alive_;
};

}  // namespace engine
