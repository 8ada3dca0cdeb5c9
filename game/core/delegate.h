// A chained callback: several listeners, each added under its owner, removed by owner, called
// in the order they were added. An empty delegate does nothing when raised.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace game {

template <class... A>
class Delegate {
public:
    void Add(const void* owner, std::function<void(A...)> fn) { entries_.push_back({owner, std::move(fn)}); }
    void Remove(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { entries_.clear(); }
    bool Empty() const { return entries_.empty(); }
    // A listener may remove itself or others while being called.
    void Invoke(A... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        const void* owner;
        std::function<void(A...)> fn;
    };
    std::vector<Entry> entries_;
};

}  // namespace game
