// Bus listeners and their argument arrays. Two listeners are equal when they are bound to the
// same target object and the same method, however they were made.
#pragma once

#include <any>
#include <array>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

namespace game {

using Args = std::vector<std::any>;

// The one shared empty array of messages without data.
const Args& EmptyArgs();

// Reads element i as T; a missing index or another type throws, and the failure reaches the
// poster of the message.
template <class T>
const T& Arg(const Args& args, size_t i) {
    if (i >= args.size()) {
        throw std::out_of_range("message argument " + std::to_string(i) + " missing (" +
                                std::to_string(args.size()) + " given)");
    }
    const T* v = std::any_cast<T>(&args[i]);
    if (!v) {
        throw std::invalid_argument("message argument " + std::to_string(i) + " is " + args[i].type().name() +
                                    ", expected " + typeid(T).name());
    }
    return *v;
}

class BroadcastCallBack {
public:
    template <class T>
    BroadcastCallBack(T* target, void (T::*method)(const Args&)) : target_(target), type_(typeid(T)) {
        static_assert(sizeof(method) <= sizeof(methodBytes_), "member pointer too large");
        std::memcpy(methodBytes_.data(), &method, sizeof(method));
        call_ = [target, method](const Args& a) { (target->*method)(a); };
    }

    void operator()(const Args& args) const { call_(args); }
    bool operator==(const BroadcastCallBack& o) const {
        return target_ == o.target_ && type_ == o.type_ && methodBytes_ == o.methodBytes_;
    }

private:
    const void* target_;
    std::type_index type_;
    std::array<unsigned char, 2 * sizeof(void*)> methodBytes_{};
    std::function<void(const Args&)> call_;
};

}  // namespace game
