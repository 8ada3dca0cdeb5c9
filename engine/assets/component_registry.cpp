/*
 * Keeps one table from type name to component description, filled by Add during static
 * initialisation and read through Find. The chained field registrations write into the entry that
 * Add returned, so entries must keep their address for the whole run.
 */
#include "engine/assets/component_registry.h"

#include "engine/core/log.h"

namespace engine {
namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<ComponentInfo>, std::less<>> byName;
    std::vector<std::unique_ptr<ComponentInfo>> refused;  // kept so their registrations stay valid
};

Registry& R() {
    // Built on the first call, so registrations in other source files may run in any order.
    static Registry registry;
    return registry;
}

}  // namespace

const FieldInfo* ComponentInfo::FindField(std::string_view name) const {
    for (const FieldInfo& f : fields) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

const Component& ComponentInfo::Prototype() const {
    // Made on first request, so registering a type does not run its constructor.
    if (!prototype_) prototype_ = create();
    return *prototype_;
}

const ComponentInfo* ComponentRegistry::Find(std::string_view typeName) {
    auto& byName = R().byName;
    auto it = byName.find(typeName);
    return it == byName.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> names;
    for (auto& [name, info] : R().byName) names.push_back(name);
    return names;
}

ComponentInfo& ComponentRegistry::Add(std::string_view typeName, std::type_index type,
                                      std::function<std::unique_ptr<Component>()> create) {
    auto& byName = R().byName;
    auto it = byName.find(typeName);
    // The same class under its own name gets its existing entry back, fields included; the new
    // factory is dropped.
    if (it != byName.end() && it->second->type == type) return *it->second;
    auto info = std::make_unique<ComponentInfo>();
    info->typeName = std::string(typeName);
    info->type = type;
    info->create = std::move(create);
    // Taken before the move; the object itself stays where it is.
    ComponentInfo& ref = *info;
    if (it != byName.end()) {
        Log::Error("component type name " + std::string(typeName) + " is registered by two classes; the second is ignored");
        R().refused.push_back(std::move(info));
    } else {
        byName.emplace(std::string(typeName), std::move(info));
    }
    return ref;
}

}  // namespace engine
