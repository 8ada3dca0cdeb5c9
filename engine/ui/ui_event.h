// ui/ui_event: listener lists of the user interface (button clicks, pointer-event entries).
// Two listeners are equal when they name the same target object and method, so a freshly
// built listener removes the registered one. Main thread only.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/scene/ref.h"

namespace engine {

namespace ui_event_detail {
// One counter for every listener type, so no two free listeners share an identity.
inline uint64_t NextFreeListenerId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
}  // namespace ui_event_detail

template <class... A>
class UiAction {
public:
    UiAction() = default;

    // A method of target. A scene target (component, object) that is destroyed makes the
    // listener do nothing instead of calling into freed memory.
    template <class T>
    UiAction(T* target, void (T::*method)(A...)) : target_(target), type_(typeid(T)) {
        static_assert(sizeof(method) <= sizeof(methodBytes_), "member pointer too large");
        std::memcpy(methodBytes_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<SceneItem, T>) {
            alive_ = target->AliveToken();
            watched_ = true;
        }
        call_ = [target, method](A... args) { (target->*method)(std::forward<A>(args)...); };
    }

    // A free function or lambda. Copies of one UiAction compare equal; two separately built
    // lambdas never do (keep the UiAction to remove it later).
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, A...> &&
                                                !std::is_same_v<std::decay_t<F>, UiAction>>>
    UiAction(F&& f) : type_(typeid(void)), call_(std::forward<F>(f)) {
        uint64_t id = ui_event_detail::NextFreeListenerId();
        std::memcpy(methodBytes_.data(), &id, sizeof(id));
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    // False once a watched scene target is destroyed.
    bool TargetAlive() const { return !watched_ || !alive_.expired(); }

    void operator()(A... args) const {
        if (call_ && TargetAlive()) call_(std::forward<A>(args)...);
    }
    bool operator==(const UiAction& o) const {
        return target_ == o.target_ && type_ == o.type_ && methodBytes_ == o.methodBytes_;
    }

private:
    const void* target_ = nullptr;
    std::type_index type_ = typeid(void);
    std::array<unsigned char, 2 * sizeof(void*)> methodBytes_{};
    std::weak_ptr<const void> alive_;
    bool watched_ = false;
    std::function<void(A...)> call_;
};

// An ordered listener list. Invoke calls a snapshot, so listeners added or removed during a
// call take effect from the next one.
template <class... A>
class UiEvent {
public:
    // Appends; adding the same listener twice makes it run twice.
    void AddListener(UiAction<A...> action) {
        if (action) listeners_.push_back(std::move(action));
    }
    // Removes every listener equal to action.
    void RemoveListener(const UiAction<A...>& action) { std::erase(listeners_, action); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(A... args) const {
        std::vector<UiAction<A...>> snapshot = listeners_;
        for (const auto& listener : snapshot) listener(args...);
    }

private:
    std::vector<UiAction<A...>> listeners_;
};

}  // namespace engine
