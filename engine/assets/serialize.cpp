// Serialising a live tree: the definitions a copy is built from. References into the tree become
// child-index paths from its root; references out of it, and assets, are held by value.
#include <set>

#include "engine/assets/instantiate.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Writes references and assets for one saved tree. Whatever cannot be expressed as a path inside
// the tree goes into out_.held, and the JSON carries only its position there.
class SaveContext : public FieldContext {
public:
    SaveContext(const GameObject& root, Template& out) : FieldContext(Mode::Save), root_(root), out_(out) {}

    Json SaveReference(SceneItem& target, GameObject& owner, int componentIndex) override {
        // Must come before the loop below, which climbs until it meets root_ and would run past
        // the topmost parent for an owner outside the tree.
        if (!owner.transform().IsChildOf(root_.transform())) return Hold(std::any(Ref<SceneItem>(&target)));
        Json indices = Json::array();
        std::vector<int> up;
        for (const Transform* t = &owner.transform(); &t->gameObject() != &root_; t = t->parent()) {
            up.push_back(t->GetSiblingIndex());
        }
        // The climb collects indices from the node upwards, while paths read from the root down.
        // For child 2 of the root's child 0, up is {2, 0} and the path becomes [0, 2].
        for (auto it = up.rbegin(); it != up.rend(); ++it) indices.push_back(*it);
        Json ref = {{"node", std::move(indices)}};
        if (componentIndex > 0) ref["index"] = componentIndex;
        return ref;
    }

    Json SaveAsset(std::any asset, const std::string&) override { return Hold(std::move(asset)); }

private:
    // Entries are only appended, so positions already written into JSON stay valid.
    Json Hold(std::any value) {
        out_.held.push_back(std::move(value));
        return Json{{"held", out_.held.size() - 1}};
    }

    const GameObject& root_;
    Template& out_;
};

// Unregistered types are named once per run, not once per copy.
void WarnUnregistered(std::string_view typeName) {
    static std::set<std::string, std::less<>> warned;
    // Components without a type name share one entry, so only the first of them is logged.
    std::string name = typeName.empty() ? "(unnamed component)" : std::string(typeName);
    if (warned.insert(name).second) {
        Log::Warning("Instantiate: component type " + name + " is not registered; copies leave it out");
    }
}

void SaveNode(const GameObject& go, NodeDef& def, SaveContext& ctx) {
    def.name = go.name();
    def.layer = go.layer();
    def.tag = go.tag();
    def.active = go.activeSelf();
    const Transform& t = go.transform();
    def.position = t.localPosition();
    def.rotation = t.localRotation();
    def.scale = t.localScale();
    for (Component* c : go.GetComponents<Component>()) {
        const ComponentInfo* info = ComponentRegistry::FindFor(*c);
        // The registry entry must be for the component's exact type, since an entry for another
        // type would create the wrong component in the copy.
        if (!info || info->type != std::type_index(typeid(*c))) {
            WarnUnregistered(c->TypeName());
            continue;
        }
        ComponentDef cd{info, c->enabled(), {}};
        cd.fields.reserve(info->fields.size());
        // The saved value points at the registry's FieldInfo instead of copying it, so that entry
        // must outlive the template.
        for (const FieldInfo& f : info->fields) cd.fields.push_back({&f, f.write(*c, ctx)});
        def.components.push_back(std::move(cd));
    }
    // One definition per child, in sibling order, keeps the positions in step with the indices
    // SaveReference writes.
    def.children.resize(t.children().size());
    for (size_t i = 0; i < t.children().size(); ++i) SaveNode(t.children()[i]->gameObject(), def.children[i], ctx);
}

}  // namespace

std::shared_ptr<Template> SerializeTree(const GameObject& root) {
    auto tpl = std::make_shared<Template>();
    SaveContext ctx(root, *tpl);
    SaveNode(root, tpl->root, ctx);
    return tpl;
}

}  // namespace engine
