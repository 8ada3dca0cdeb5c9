// The singleton scene component base: Instance finds the live component of the type, or makes
// a scene object named after the type carrying one. A second copy destroys itself at creation.
#pragma once

#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene.h"

namespace game {

template <class T>
class SingletonMonoBehavior : public engine::Component {
public:
    static T* Instance() {
        if (T* live = instance_.get()) return live;
        engine::Scene& scene = engine::Scene::Current();
        T* found = scene.FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go = scene.CreateObject(std::string(T::kTypeName));
            // Store first so the new component's own Awake sees itself as the instance.
            found = go->AddComponent<T>();
        }
        instance_ = found;
        return found;
    }

    void Awake() override {
        if (!CheckInstance()) return;
        OnSingletonAwake();
    }

protected:
    // Awake of the one surviving instance.
    virtual void OnSingletonAwake() {}

    // False (and this component and its object destroyed) when another instance exists.
    bool CheckInstance() {
        if (Instance() == this) return true;
        engine::Scene& s = scene();
        s.Destroy(this);
        s.Destroy(&gameObject());
        engine::Log::Warning("has instance destory " + std::string(T::kTypeName));
        return false;
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace game
