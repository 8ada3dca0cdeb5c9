// scene/component: the base of everything that sits on a scene object and receives its
// lifecycle, physics and routine callbacks. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/ref.h"

// Gives a component class its type name: `class Rigidbody : public Component { FF_COMPONENT(Rigidbody) ... };`
// The template loader's registry and the singletons find components by this name.
#define FF_COMPONENT(Name)                                         \
public:                                                            \
    static constexpr std::string_view kTypeName = #Name;           \
    std::string_view TypeName() const override { return kTypeName; } \
                                                                   \
private:

namespace engine {

class GameObject;
class Transform;
class Scene;
struct Collision;  // engine/physics
class Collider;    // engine/physics

class Component : public SceneItem {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    // Registered type name (from the component registry); empty when never registered.
    virtual std::string_view TypeName() const { return {}; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Routines run on this component and die with it, or when its object is deactivated.
    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    // A routine this component runs for a plain object: it also dies with owner's token.
    RoutineHandle StartCoroutineFor(std::weak_ptr<const void> owner, Routine routine, std::string name = {});
    void StopCoroutine(const RoutineHandle& handle);
    void StopCoroutine(const std::string& name);
    void StopAllCoroutines();

    // Lifecycle, in the order the scene calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the class has none, so the scene stops calling them.
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics callbacks, delivered on the main thread after each step.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnJointBreak(float /*breakForce*/) {}

private:
    friend class GameObject;
    friend class Scene;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool started_ = false;
    bool destroying_ = false;
    bool noFixedUpdate_ = false, noUpdate_ = false, noLateUpdate_ = false;
};

}  // namespace engine
