// Reads template files into definitions: every key is checked, instanced templates are copied
// in with their references moved under the instancing node, and reference paths are turned
// into child-index paths once the whole tree is known.
#include <algorithm>
#include <map>

#include "engine/assets/asset_path.h"
#include "engine/assets/assets.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/scene/layers.h"

namespace engine {
namespace {

using IndexPath = std::vector<int>;

// A reference field written in this file; resolved once the tree is complete.
struct PendingRef {
    // Nodes, components and fields are noted by index, not by pointer: finished nodes are moved
    // into their parent's vector, and that vector may reallocate as siblings are added.
    IndexPath node;
    size_t component;
    size_t field;
    std::string where;
};

// Files being decoded right now, outermost first: a template that instances itself is an error.
std::vector<std::string>& LoadingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// Builds the dotted location shown in errors: "" and "children" give "children"; "children[0]" and
// "name" give "children[0].name".
std::string Join(const std::string& prefix, const std::string& key) { return prefix.empty() ? key : prefix + "." + key; }

// Follows child indices down from the root. An empty path yields the root itself and an index out
// of range yields null. The pointer holds only while no children vector on the way changes.
NodeDef* Walk(NodeDef& root, const IndexPath& path) {
    NodeDef* n = &root;
    for (int i : path) {
        if (i < 0 || static_cast<size_t>(i) >= n->children.size()) return nullptr;
        n = &n->children[static_cast<size_t>(i)];
    }
    return n;
}

// Names from `from`, '/'-separated; "" and "." name `from` itself. Appends the child indices.
NodeDef* FindByNames(NodeDef& from, std::string_view path, IndexPath& indices) {
    NodeDef* n = &from;
    if (path.empty() || path == ".") return n;
    size_t start = 0;
    // For "A/B" (size 3) the parts are "A" at 0 and "B" at 2; start then becomes 4, past the size,
    // and the loop ends. Among siblings with the same name the first one wins.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        auto it = std::find_if(n->children.begin(), n->children.end(), [&](const NodeDef& c) { return c.name == part; });
        if (it == n->children.end()) return nullptr;
        // If a later part is not found, the indices gathered so far stay in the list, so callers
        // must ignore it when null comes back.
        indices.push_back(static_cast<int>(it - n->children.begin()));
        n = &*it;
        start = end + 1;
    }
    return n;
}

size_t CountNodes(const NodeDef& n) {
    size_t count = 1;
    for (const NodeDef& c : n.children) count += CountNodes(c);
    return count;
}

// Puts the prefix before the stored indices: prefix [2, 0] and node [1] give [2, 0, 1], and an
// empty list, meaning the template's root, becomes [2, 0]. Null references have no path to move
// and stay as they are.
void PrefixReference(Json& ref, const IndexPath& prefix) {
    if (!ref.is_object() || !ref.contains("node")) return;
    Json moved = Json::array();
    for (int i : prefix) moved.push_back(i);
    for (const Json& i : ref["node"]) moved.push_back(i);
    ref["node"] = std::move(moved);
}

// An instanced template's references are relative to its root; under the instancing node they
// must be relative to the outer root.
void PrefixReferences(NodeDef& node, const IndexPath& prefix) {
    // A template instanced at the outer root keeps its paths, since both roots are then the same
    // node.
    if (prefix.empty()) return;
    for (ComponentDef& c : node.components) {
        for (FieldValue& f : c.fields) {
            if (f.field->refShape == RefShape::One) PrefixReference(f.value, prefix);
            if (f.field->refShape == RefShape::List && f.value.is_array()) {
                for (Json& r : f.value) PrefixReference(r, prefix);
            }
        }
    }
    for (NodeDef& child : node.children) PrefixReferences(child, prefix);
}

// Turns the JSON of one file into a node tree in two passes: ParseNode and its helpers fill the
// nodes and note reference fields in pending_, then ResolvePending rewrites those references.
// Errors are collected rather than thrown, so one run can report several. Use one parser per file,
// since pending_ and nodes_ are not reset.
class Parser {
public:
    Parser(const std::string& source, std::vector<std::string>& errors, std::vector<std::string>& warnings)
        : source_(source), errors_(errors), warnings_(warnings) {}

    void ParseRoot(const Json& j, NodeDef& root) {
        IndexPath path;
        ParseNode(j, root, "", path, 0);
        // References are looked up only in a tree that parsed without errors; in an incomplete
        // one, missing targets would add misleading messages.
        if (errors_.empty()) ResolvePending(root);
    }

private:
    void Error(const std::string& where, const std::string& what) {
        errors_.push_back(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    void ParseNode(const Json& j, NodeDef& node, const std::string& where, IndexPath& path, int depth) {
        if (!j.is_object()) return Error(where, "expected an object (a template node)");
        if (depth > Template::kMaxDepth) return Error(where, "nested deeper than " + std::to_string(Template::kMaxDepth));
        if (++nodes_ > Template::kMaxNodes) return Error(where, "more than " + std::to_string(Template::kMaxNodes) + " objects");
        bool instanced = false;
        // The template comes first because it overwrites the whole node; the remaining keys are
        // then laid over the copy. With instanced set, component entries merge into the template's
        // components instead of being added beside them.
        if (auto it = j.find("template"); it != j.end()) {
            if (!InstanceTemplate(*it, node, Join(where, "template"), path)) return;
            instanced = true;
        }
        ApplyKeys(j, node, where, path, depth, instanced);
    }

    bool InstanceTemplate(const Json& value, NodeDef& node, const std::string& where, const IndexPath& path) {
        if (!value.is_string()) {
            Error(where, "expected the resource path of a template");
            return false;
        }
        std::string file = value.get<std::string>();
        std::shared_ptr<const Template> sub = Assets::Load<Template>(file);
        if (!sub) {
            Error(where, "no template at '" + file + "' (missing, invalid or instancing itself)");
            return false;
        }
        // The template's nodes join the file's running total before the copy is made, so an
        // oversized tree is refused without copying it.
        nodes_ += sub->NodeCount();
        if (nodes_ > Template::kMaxNodes) {
            Error(where, "more than " + std::to_string(Template::kMaxNodes) + " objects");
            return false;
        }
        node = sub->root;
        PrefixReferences(node, path);
        return true;
    }

    // Applies one object's keys in a fixed order, whatever their order in the file: plain values,
    // components, children, then overrides, which can therefore name children added by the same
    // object.
    void ApplyKeys(const Json& j, NodeDef& node, const std::string& where, IndexPath& path, int depth, bool merging) {
        // "template" is listed only to pass as known: ParseNode acts on it and ParseOverrides
        // rejects it before this point.
        static const std::array<std::string_view, 11> known{"name", "layer", "tag", "active", "position", "rotation",
                                                           "scale", "components", "children", "overrides", "template"};
        for (auto& [key, value] : j.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end()) Error(Join(where, key), "unknown key");
        }
        for (auto& [key, value] : j.items()) ApplyPlainKey(key, value, node, Join(where, key));
        if (auto it = j.find("components"); it != j.end()) ParseComponents(*it, node, Join(where, "components"), path, merging);
        if (auto it = j.find("children"); it != j.end()) ParseChildren(*it, node, Join(where, "children"), path, depth);
        if (auto it = j.find("overrides"); it != j.end()) ParseOverrides(*it, node, Join(where, "overrides"), path, depth);
    }

    void ApplyPlainKey(const std::string& key, const Json& value, NodeDef& node, const std::string& where) {
        FieldContext ctx(FieldContext::Mode::Check);
        auto check = [&](bool ok) {
            if (!ok) Error(where + ctx.errorPath(), ctx.errorText());
        };
        if (key == "name") {
            check(FieldCodec<std::string>::Read(value, node.name, ctx));
        } else if (key == "layer") {
            ReadLayer(value, node, where);
        } else if (key == "tag") {
            check(FieldCodec<std::string>::Read(value, node.tag, ctx));
            // An unlisted tag is only a warning, and the template still loads. The string test
            // keeps a value of the wrong type from being reported a second time as an unknown tag.
            if (value.is_string() && !Layers::IsTag(node.tag)) {
                warnings_.push_back(source_ + ": " + where + ": tag '" + node.tag + "' is not in the project's tags");
            }
        } else if (key == "active") {
            check(FieldCodec<bool>::Read(value, node.active, ctx));
        } else if (key == "position") {
            check(FieldCodec<Vec3>::Read(value, node.position, ctx));
        } else if (key == "rotation") {
            check(FieldCodec<Quat>::Read(value, node.rotation, ctx));
        } else if (key == "scale") {
            float s = 1;
            // A single number stands for a uniform scale, so 2 becomes Vec3(2). If the number
            // cannot be read, ctx already holds the reason and check(false) reports it without a
            // second read.
            if (value.is_number() && FieldCodec<float>::Read(value, s, ctx)) node.scale = Vec3(s);
            else if (!value.is_number()) check(FieldCodec<Vec3>::Read(value, node.scale, ctx));
            else check(false);
        }
    }

    // Accepts a layer name or an index. -1 and 2.5 are not unsigned numbers in JSON terms, so they
    // end in the error branch, and the range is tested in the wide type before the value is
    // narrowed to int.
    void ReadLayer(const Json& value, NodeDef& node, const std::string& where) {
        if (value.is_string()) {
            int layer = Layers::NameToLayer(value.get<std::string>());
            if (layer < 0) return Error(where, "unknown layer '" + value.get<std::string>() + "'");
            node.layer = layer;
        } else if (value.is_number_unsigned() && value.get<unsigned long long>() < Layers::kCount) {
            node.layer = value.get<int>();
        } else {
            Error(where, "expected a layer name or an index 0-31");
        }
    }

    void ParseComponents(const Json& list, NodeDef& node, const std::string& where, const IndexPath& path, bool merging) {
        if (!list.is_array()) return Error(where, "expected a list of components");
        std::map<const ComponentInfo*, size_t> seenOfType;  // entries so far per type, for merging
        for (size_t i = 0; i < list.size(); ++i) {
            std::string at = where + "[" + std::to_string(i) + "]";
            const Json& entry = list[i];
            if (!entry.is_object()) {
                Error(at, "expected an object with \"type\"");
                continue;
            }
            const ComponentInfo* type = ReadType(entry, at);
            if (!type) continue;
            // When merging, the nth entry of a type goes to the nth component of that type. With
            // components A, B, A in the template, entries A, A, A get indices 0 and 2, and the
            // third finds no match, gets 3 and is appended. Without merging, each entry is
            // appended.
            size_t target = merging ? NthOfType(node, type, seenOfType[type]++) : node.components.size();
            if (target == node.components.size()) node.components.push_back(ComponentDef{type, true, {}});
            ParseFields(entry, node.components[target], at, path, target);
        }
    }

    const ComponentInfo* ReadType(const Json& entry, const std::string& at) {
        auto it = entry.find("type");
        if (it == entry.end() || !it->is_string()) {
            Error(Join(at, "type"), "expected the component's type name");
            return nullptr;
        }
        const ComponentInfo* type = ComponentRegistry::Find(it->get<std::string>());
        if (!type) Error(Join(at, "type"), "unknown component type '" + it->get<std::string>() + "'");
        return type;
    }

    static size_t NthOfType(const NodeDef& node, const ComponentInfo* type, size_t n) {
        for (size_t i = 0; i < node.components.size(); ++i) {
            // The type test comes first, so n counts down on matches alone. Running out of matches
            // returns the size, which the caller takes as a request to append.
            if (node.components[i].type == type && n-- == 0) return i;
        }
        return node.components.size();
    }

    // Stores the values that pass their field's check; a rejected value leaves the field as it
    // was. Resolve relies on this, as it reads references without testing their types again.
    void ParseFields(const Json& entry, ComponentDef& def, const std::string& at, const IndexPath& path, size_t index) {
        for (auto& [key, value] : entry.items()) {
            if (key == "type") continue;
            std::string where = Join(at, key);
            if (key == "enabled") {
                if (!value.is_boolean()) Error(where, "expected true or false");
                else def.enabled = value.get<bool>();
                continue;
            }
            const FieldInfo* field = def.type->FindField(key);
            if (!field) {
                Error(where, def.type->typeName + " has no field '" + key + "'");
                continue;
            }
            FieldContext ctx(FieldContext::Mode::Check);
            if (!field->check(value, ctx)) {
                Error(where + ctx.errorPath(), ctx.errorText());
                continue;
            }
            size_t slot = SetField(def, field, value);
            // The reference has to wait, since its target may stand later in the file. The slot
            // stays right because SetField never removes or reorders fields.
            if (field->refShape != RefShape::None) pending_.push_back({path, index, slot, where});
        }
    }

    // Keeps one slot per field: a value set again replaces the old one at the same index, so
    // references noted earlier still lead to the right field.
    static size_t SetField(ComponentDef& def, const FieldInfo* field, const Json& value) {
        for (size_t i = 0; i < def.fields.size(); ++i) {
            if (def.fields[i].field == field) {
                def.fields[i].value = value;
                return i;
            }
        }
        def.fields.push_back({field, value});
        return def.fields.size() - 1;
    }

    void ParseChildren(const Json& list, NodeDef& node, const std::string& where, IndexPath& path, int depth) {
        if (!list.is_array()) return Error(where, "expected a list of nodes");
        for (size_t i = 0; i < list.size(); ++i) {
            NodeDef child;
            // This is the position the child will get in the node, not its position in the list:
            // if an instanced template brought two children, the first one listed here has index
            // 2.
            path.push_back(static_cast<int>(node.children.size()));
            ParseNode(list[i], child, where + "[" + std::to_string(i) + "]", path, depth + 1);
            path.pop_back();
            node.children.push_back(std::move(child));
        }
    }

    // Applies partial objects to descendants found by name; "" or "." means the node itself.
    // Components merge here, and an entry can hold overrides of its own, relative to its target.
    void ParseOverrides(const Json& map, NodeDef& node, const std::string& where, IndexPath& path, int depth) {
        if (!map.is_object()) return Error(where, "expected {\"Child/Path\": {...}}");
        for (auto& [childPath, partial] : map.items()) {
            std::string at = Join(where, childPath);
            // A fresh copy for each entry: FindByNames extends it down to the target, and
            // references set by the override are noted under that path.
            IndexPath targetPath = path;
            NodeDef* target = FindByNames(node, childPath, targetPath);
            if (!target) {
                Error(at, "no object at '" + childPath + "'");
                continue;
            }
            if (!partial.is_object()) {
                Error(at, "expected an object of keys to override");
                continue;
            }
            if (partial.contains("template")) {
                Error(Join(at, "template"), "only a node itself can instance a template");
                continue;
            }
            // Overrides nested in overrides do not pass through ParseNode, so their depth is
            // checked here.
            if (depth + 1 > Template::kMaxDepth) return Error(at, "nested deeper than " + std::to_string(Template::kMaxDepth));
            ApplyKeys(partial, *target, at, targetPath, depth + 1, true);
        }
    }

    // ---- references ----

    void ResolvePending(NodeDef& root) {
        // A field set twice is listed twice. The second round meets the {"node": ...} form or the
        // null left by the first and gives the same result.
        for (const PendingRef& p : pending_) {
            NodeDef* node = Walk(root, p.node);
            if (!node || p.component >= node->components.size()) continue;
            ComponentDef& def = node->components[p.component];
            if (p.field >= def.fields.size()) continue;
            FieldValue& fv = def.fields[p.field];
            if (fv.field->refShape == RefShape::One) {
                fv.value = Resolve(root, fv.value, *fv.field, p.where);
            } else if (fv.value.is_array()) {
                // A failed element becomes null in place, so the others keep their positions in
                // the list.
                for (size_t i = 0; i < fv.value.size(); ++i) {
                    fv.value[i] = Resolve(root, fv.value[i], *fv.field, p.where + "[" + std::to_string(i) + "]");
                }
            }
        }
    }

    // Turns a name path or an index path into {"node": [...]}, with "index" added when above 0,
    // after checking that the target exists and carries what the field wants. Names are followed
    // from the root of the tree, whichever node holds the field.
    Json Resolve(NodeDef& root, const Json& ref, const FieldInfo& field, const std::string& where) {
        if (ref.is_null()) return nullptr;
        IndexPath indices;
        NodeDef* target = nullptr;
        std::string shown;
        int index = 0;
        if (ref.is_string() || ref.contains("path")) {
            shown = ref.is_string() ? ref.get<std::string>() : ref["path"].get<std::string>();
            target = FindByNames(root, shown, indices);
        } else {
            // Clamping keeps a huge index from wrapping to a small valid one when narrowed:
            // 4294967296 would turn into 0. Walk then finds no child at INT32_MAX and returns
            // null.
            for (const Json& i : ref["node"]) indices.push_back(static_cast<int>(std::min<long long>(i.get<long long>(), INT32_MAX)));
            target = Walk(root, indices);
            shown = "node " + ref["node"].dump();
        }
        if (ref.is_object() && ref.contains("index")) index = ref["index"].get<int>();
        if (!target) {
            Error(where, "no object at '" + shown + "' in this template");
            return nullptr;
        }
        // index counts from zero among the matching components, so index 1 needs two of them: with
        // one match, 1 <= 1 holds and the error is reported. Fields without acceptsTarget skip the
        // test.
        if (field.acceptsTarget && CountTargets(*target, field) <= index) {
            Error(where, "no " + field.targetName + (index > 0 ? " #" + std::to_string(index) : "") + " on '" + shown + "'");
            return nullptr;
        }
        Json out = {{"node", indices}};
        if (index > 0) out["index"] = index;
        return out;
    }

    // Call only when field.acceptsTarget is set. It is asked about each type's prototype, because
    // a definition holds no live component.
    static int CountTargets(const NodeDef& node, const FieldInfo& field) {
        int count = 0;
        for (const ComponentDef& c : node.components) {
            if (field.acceptsTarget(c.type->Prototype())) ++count;
        }
        return count;
    }

    const std::string& source_;
    std::vector<std::string>& errors_;
    std::vector<std::string>& warnings_;
    std::vector<PendingRef> pending_;
    size_t nodes_ = 0;
};

constexpr size_t kMaxLoggedErrors = 20;

void Report(const std::vector<std::string>& errors, const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) Log::Warning(w);
    // With 25 errors, 20 are logged and one more line tells of the other 5; Parse still hands the
    // full list to errorsOut.
    for (size_t i = 0; i < errors.size() && i < kMaxLoggedErrors; ++i) Log::Error(errors[i]);
    if (errors.size() > kMaxLoggedErrors) {
        Log::Error("... and " + std::to_string(errors.size() - kMaxLoggedErrors) + " more errors in the same file");
    }
}

}  // namespace

size_t Template::NodeCount() const { return CountNodes(root); }

std::shared_ptr<Template> Template::Decode(std::span<const uint8_t> bytes, const std::string& file) {
    auto& stack = LoadingStack();
    // The size test also bounds chains of different files, which the search by name cannot catch.
    if (std::find(stack.begin(), stack.end(), file) != stack.end() || stack.size() > static_cast<size_t>(kMaxDepth)) {
        std::string chain;
        for (const std::string& s : stack) chain += s + " -> ";
        Log::Error(file + ": instances itself (" + chain + file + ")");
        return nullptr;
    }
    stack.push_back(file);
    auto result = Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    stack.pop_back();
    return result;
}

// Returns a template only if there were no errors at all, so one bad key discards the whole tree.
// errorsOut is appended to, not cleared, and warnings go to the log alone.
std::shared_ptr<Template> Template::Parse(std::string_view text, const std::string& source, std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    auto tpl = std::make_shared<Template>();
    tpl->path = source;
    Json j;
    try {
        j = Json::parse(text);
    } catch (const Json::exception& e) {
        errors.push_back(source + ": not valid JSON (" + e.what() + ")");
    }
    // After a syntax error j is still null, and ParseRoot would report it again as not being an
    // object.
    if (errors.empty()) {
        // A root that names itself nowhere takes the file's name, as the template is known by it.
        if (j.is_object() && !j.contains("name") && !j.contains("template")) tpl->root.name = std::string(asset_path::Stem(source));
        Parser parser(source, errors, warnings);
        parser.ParseRoot(j, tpl->root);
    }
    Report(errors, warnings);
    if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
    return errors.empty() ? tpl : nullptr;
}

}  // namespace engine
