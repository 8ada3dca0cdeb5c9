// assets/component_registry: the component types templates may name: type name, factory and
// serialised fields. Registration runs at static initialisation, next to the component's code:
//
//   REGISTER_COMPONENT(Rigidbody)
//       .Field("mass", &Rigidbody::mass)
//       .Field("target", &Rigidbody::target)              // Ref<GameObject>: a path in the tree
//       .Property("volume", &AudioSource::volume, &AudioSource::SetVolume);
//
// The type name is the class's FF_COMPONENT name. Registration belongs in the component's .cpp;
// the executables link the libraries whole, so it is kept even when no code names the class.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/field_codec.h"
#include "engine/scene/component.h"

namespace engine {

struct FieldInfo {
    std::string name;
    // None: set while the tree is built. One/List: references, set after the whole tree exists.
    RefShape refShape = RefShape::None;
    // Component references: whether a component can be the target, and the target type's name
    // for messages. Null for references to objects and for other fields.
    bool (*acceptsTarget)(const Component&) = nullptr;
    std::string targetName;
    std::function<bool(const Json&, FieldContext&)> check;
    std::function<bool(Component&, const Json&, FieldContext&)> read;
    std::function<Json(const Component&, FieldContext&)> write;
};

struct ComponentInfo {
    std::string typeName;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;

    const FieldInfo* FindField(std::string_view name) const;
    // One default-made instance, never placed in a scene, for type tests of references.
    const Component& Prototype() const;

private:
    mutable std::unique_ptr<Component> prototype_;
};

class ComponentRegistry {
public:
    static const ComponentInfo* Find(std::string_view typeName);
    static const ComponentInfo* FindFor(const Component& component) { return Find(component.TypeName()); }
    static std::vector<std::string> TypeNames();
    // The entry for the name, made on first use. A second C++ type under a taken name is
    // refused (logged) and gets a detached entry that templates never see.
    static ComponentInfo& Add(std::string_view typeName, std::type_index type,
                              std::function<std::unique_ptr<Component>()> create);
};

template <class C>
class ComponentRegistration {
public:
    explicit ComponentRegistration(ComponentInfo& info) : info_(&info) {}

    // A data member of C (or of a base of C).
    template <class V, class Owner>
    ComponentRegistration& Field(std::string name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the component or a base");
        FieldInfo f = Describe<V>(std::move(name));
        f.read = [member](Component& c, const Json& j, FieldContext& ctx) {
            return FieldCodec<V>::Read(j, static_cast<C&>(c).*member, ctx);
        };
        f.write = [member](const Component& c, FieldContext& ctx) {
            return FieldCodec<V>::Write(static_cast<const C&>(c).*member, ctx);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }

    // A value read through a getter and written through a setter (member functions or callables
    // taking the component).
    template <class Get, class Set>
    ComponentRegistration& Property(std::string name, Get get, Set set) {
        using V = std::decay_t<std::invoke_result_t<Get, const C&>>;
        FieldInfo f = Describe<V>(std::move(name));
        f.read = [get, set](Component& c, const Json& j, FieldContext& ctx) {
            V v = std::invoke(get, static_cast<const C&>(c));
            if (!FieldCodec<V>::Read(j, v, ctx)) return false;
            std::invoke(set, static_cast<C&>(c), std::move(v));
            return true;
        };
        f.write = [get](const Component& c, FieldContext& ctx) {
            return FieldCodec<V>::Write(std::invoke(get, static_cast<const C&>(c)), ctx);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }

private:
    template <class V>
    static FieldInfo Describe(std::string name) {
        FieldInfo f;
        f.name = std::move(name);
        f.refShape = RefTraits<V>::kShape;
        if constexpr (RefTraits<V>::kShape != RefShape::None) {
            using T = typename RefTraits<V>::Target;
            if constexpr (!std::is_same_v<T, GameObject>) {
                f.acceptsTarget = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
                if constexpr (requires { T::kTypeName; }) f.targetName = std::string(T::kTypeName);
                else f.targetName = "component";
            }
        }
        f.check = [](const Json& j, FieldContext& ctx) {
            V scratch{};
            return FieldCodec<V>::Read(j, scratch, ctx);
        };
        return f;
    }

    ComponentInfo* info_;
};

// The registration of C, made once; later calls add to the same entry.
template <class C>
ComponentRegistration<C>& RegisterComponent() {
    static_assert(std::is_base_of_v<Component, C>, "only components can be registered");
    static_assert(std::is_default_constructible_v<C>, "templates make components with their default constructor");
    static ComponentRegistration<C> registration(
        ComponentRegistry::Add(C::kTypeName, typeid(C), [] { return std::unique_ptr<Component>(new C()); }));
    return registration;
}

}  // namespace engine

#define FF_REGISTRATION_CONCAT_(a, b) a##b
#define FF_REGISTRATION_NAME_(line) FF_REGISTRATION_CONCAT_(ffComponentRegistration_, line)
// Registers a component type at static initialisation; chain .Field(...) and .Property(...).
#define REGISTER_COMPONENT(Type) \
    [[maybe_unused]] static auto& FF_REGISTRATION_NAME_(__LINE__) = ::engine::RegisterComponent<Type>()
