// anim/animation_events: the named methods that animation events may call. A component class
// registers a method under a name once (usually at start-up); an event then calls it on every
// component of the animator's object that is of that class. Depends on scene components.
// Never stores components: it only keeps per-class callers. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/scene/component.h"

namespace engine {

class GameObject;

class AnimationEvents {
public:
    // Calls component's method when it is (derived from) the registered class; false otherwise.
    using Caller = std::function<bool(Component&, const std::string& text)>;

    // `AnimationEvents::Register<AnimCallBack>("PlayerAnimCallBack", &AnimCallBack::PlayerAnimCallBack);`
    // Registering the same name and class again replaces the method.
    template <class T>
    static void Register(const std::string& name, void (T::*method)(const std::string&)) {
        Add(name, std::type_index(typeid(T)), [method](Component& c, const std::string& text) {
            auto* t = dynamic_cast<T*>(&c);
            if (t) (t->*method)(text);
            return t != nullptr;
        });
    }
    // A method without the text argument.
    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Add(name, std::type_index(typeid(T)), [method](Component& c, const std::string&) {
            auto* t = dynamic_cast<T*>(&c);
            if (t) (t->*method)();
            return t != nullptr;
        });
    }

    // Calls the method named `name` on every live component of object whose class registered
    // it (enabled or not, like a direct call), in the object's component order, each once.
    // Returns how many were called; 0 means nothing on the object handles the name.
    static int Dispatch(GameObject& object, const std::string& name, const std::string& text);
    static bool IsRegistered(std::string_view name);

private:
    static void Add(const std::string& name, std::type_index type, Caller caller);
};

}  // namespace engine
