// assets/template: a template (prefab): a tree of object definitions with components and their
// serialised fields, read from JSON and checked whole before use. Immutable once loaded.
//
// File format (every key optional; unknown keys are errors):
//   {"name": "Fx_hit", "layer": "Default" | 0..31, "tag": "Untagged", "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees) | [x, y, z, w],
//    "scale": [x, y, z] | s,
//    "components": [{"type": "ParticleSystem", "enabled": true, "<field>": <value>, ...}],
//    "children": [<node>, ...]}
// A node may instead instance another template: {"template": "Prefab/Env/Line", ...}. Its own
// keys then override the instanced root: name, layer, tag, active and placement replace;
// "components" entries merge their fields into the instanced root's components of the same
// type in order (the second entry of a type goes to the second such component), extra entries
// add components; "children" are added after the instanced children. Any node may carry
// "overrides": {"Child/Path": {<the same keys>}} for nodes below it.
// Reference fields are written as paths relative to the root of the file they are written in.
#pragma once

#include <any>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/math.h"

namespace engine {

struct FieldValue {
    const FieldInfo* field = nullptr;
    Json value;  // checked; references in the node form {"node": [...], "index": k} or held
};

struct ComponentDef {
    const ComponentInfo* type = nullptr;
    bool enabled = true;
    std::vector<FieldValue> fields;  // in key order; a field appears at most once
};

struct NodeDef {
    std::string name = "GameObject";
    int layer = 0;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    std::vector<ComponentDef> components;
    std::vector<NodeDef> children;
};

class Template {
public:
    static constexpr std::string_view kKind = "template";
    static constexpr std::array<std::string_view, 1> kExtensions{".json"};
    static constexpr int kMaxDepth = 64;        // nesting of children and instanced templates
    static constexpr size_t kMaxNodes = 100000;  // per template, instanced ones included

    std::string path;  // resolved file ("Prefab/Role/Player.json"); empty for a copy of a live object
    NodeDef root;
    // Values a saved live tree points at outside itself ({"held": n} in a field): Ref<SceneItem>
    // for objects and components, std::shared_ptr<const A> for assets.
    std::vector<std::any> held;

    size_t NodeCount() const;

    static std::shared_ptr<Template> Decode(std::span<const uint8_t> bytes, const std::string& file);
    // source names the file in messages. Every error is logged as "<source>: <json path>: <what>"
    // (and appended to errors when given); any error makes the result null.
    static std::shared_ptr<Template> Parse(std::string_view text, const std::string& source,
                                           std::vector<std::string>* errors = nullptr);
};

}  // namespace engine
