// scene/ref: weak handles to scene objects and components that read as none once the target
// is destroyed. Depends on nothing. Never keeps its target alive.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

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

// The liveness token of a plain object the scene does not own (a manager, a view): routines
// and callbacks that work for it hold the weak side and read it as gone once the object is
// destroyed or renewed. A copy gets a token of its own.
class Liveness {
public:
    Liveness() : alive_(std::make_shared<int>(0)) {}
    Liveness(const Liveness&) : Liveness() {}
    Liveness& operator=(const Liveness&) { return *this; }
    std::weak_ptr<const void> Token() const { return alive_; }
    // Everything holding the old token reads the object as gone; new work gets a fresh one.
    void Renew() { alive_ = std::make_shared<int>(0); }

private:
    std::shared_ptr<const int> alive_;
};

// A callback that does nothing once the token has expired, for callbacks that capture `this`.
template <class F>
auto WhileAlive(std::weak_ptr<const void> token, F callback) {
    return [token = std::move(token), callback = std::move(callback)](auto&&... args) {
        if (!token.expired()) callback(std::forward<decltype(args)>(args)...);
    };
}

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
