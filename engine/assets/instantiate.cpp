/*
 * Builds live objects from a Template, in two passes. Build walks the definitions depth first,
 * creating objects and components and setting plain fields as it goes, while reference fields are
 * queued. Once the whole tree exists, Instantiate sets the queued ones, with ApplyContext turning
 * child-index paths into nodes. Copying a live object takes the same route, through a temporary
 * template from SerializeTree.
 */
#include "engine/assets/instantiate.h"

#include <set>

#include "engine/core/log.h"

namespace engine {
namespace {

// Resolves the node paths of references against the tree being built.
class ApplyContext : public FieldContext {
public:
    ApplyContext(const Template& tpl, GameObject& root) : FieldContext(Mode::Apply), tpl_(tpl), root_(root) {}

    GameObject* NodeAt(const Json& childIndices) override {
        if (!childIndices.is_array()) return nullptr;
        Transform* t = &root_.transform();
        for (const Json& i : childIndices) {
            if (!detail::IsIndex(i)) return nullptr;
            // Clamped before the cast so that a huge index cannot wrap round to a real child:
            // 4294967296 would otherwise become 0.
            t = t->GetChild(static_cast<int>(std::min<long long>(i.get<long long>(), INT32_MAX)));
            if (!t) return nullptr;
        }
        return &t->gameObject();
    }

    const std::any* Held(size_t index) override { return index < tpl_.held.size() ? &tpl_.held[index] : nullptr; }

private:
    const Template& tpl_;
    GameObject& root_;
};

// A reference field waiting for the full tree. value points into the template, so the template
// must stay unchanged until the queue is worked off.
struct LateField {
    Component* component;
    const FieldValue* value;
};

// Path for messages, built upwards from the node and stopping at root, so parents above root are
// left out: Hand under Arm under Player gives "Player/Arm/Hand", and the root itself gives
// "Player".
std::string NodePathName(const GameObject& node, const GameObject& root) {
    std::string path;
    for (const Transform* t = &node.transform(); t && &t->gameObject() != &root; t = t->parent()) {
        path = t->gameObject().name() + (path.empty() ? "" : "/" + path);
    }
    return path.empty() ? root.name() : root.name() + "/" + path;
}

// A failed read only logs, so the rest of the tree is still built. ctx is shared by all fields,
// hence the clearing of the previous field's error first.
void SetField(Component& c, const FieldValue& fv, ApplyContext& ctx, const Template& tpl, const GameObject& root) {
    ctx.ClearError();
    if (fv.field->read(c, fv.value, ctx)) return;
    std::string source = tpl.path.empty() ? "copy of " + root.name() : tpl.path;
    Log::Warning(source + ": " + NodePathName(c.gameObject(), root) + ": " + std::string(c.TypeName()) + "." +
                 fv.field->name + ctx.errorPath() + ": " + ctx.errorText() + "; left at its default");
}

void Place(GameObject& go, const NodeDef& def) {
    go.SetLayer(def.layer);
    go.SetTag(def.tag);
    if (!def.active) go.SetActive(false);
    Transform& t = go.transform();
    t.SetLocalPosition(def.position);
    t.SetLocalRotation(def.rotation);
    t.SetLocalScale(def.scale);
}

void Build(const NodeDef& def, GameObject& go, ApplyContext& ctx, const Template& tpl, const GameObject& root,
           std::vector<LateField>& late) {
    Place(go, def);
    for (const ComponentDef& cd : def.components) {
        Component* c = go.AddComponent(cd.type->create());
        if (!cd.enabled) c->SetEnabled(false);
        for (const FieldValue& fv : cd.fields) {
            // A reference may name a node that is created later, such as a following sibling, so
            // it has to wait. Asset fields have shape None and are read here.
            if (fv.field->refShape == RefShape::None) SetField(*c, fv, ctx, tpl, root);
            else late.push_back({c, &fv});
        }
    }
    for (const NodeDef& childDef : def.children) {
        // Children are created in definition order because node paths count them by position.
        GameObject* child = go.scene().CreateObject(childDef.name, &go.transform());
        Build(childDef, *child, ctx, tpl, root, late);
    }
}

}  // namespace

GameObject* Instantiate(const Template& tpl, Scene& scene, Transform* parent) {
    GameObject* root = scene.CreateObject(tpl.root.name, parent);
    root->SetConstructing(true);
    ApplyContext ctx(tpl, *root);
    std::vector<LateField> late;
    Build(tpl.root, *root, ctx, tpl, *root, late);
    for (const LateField& f : late) SetField(*f.component, *f.value, ctx, tpl, *root);
    root->SetConstructing(false);
    return root;
}

GameObject* Instantiate(const Template& tpl, Transform* parent) {
    Scene& scene = parent ? parent->gameObject().scene() : Scene::Current();
    return Instantiate(tpl, scene, parent);
}

// With no parent the copy goes into the original's scene, not the current one as for a plain
// template.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    std::shared_ptr<Template> tpl = SerializeTree(original);
    Scene& scene = parent ? parent->gameObject().scene() : original.scene();
    return Instantiate(*tpl, scene, parent);
}

}  // namespace engine
