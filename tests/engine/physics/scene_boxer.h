// The 15-part boxer of boxer_fixture.h built from scene objects and components, nested the way
// a character template nests its parts (each part under the part it hangs from).
#pragma once

#include <array>

#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_colliders.h"
#include "engine/scene/scene.h"
#include "tests/engine/physics/boxer_fixture.h"

namespace fftest {

// The pointers are borrowed: the scene creates the objects, and they are valid only while it keeps
// them. The parts stand in the order of BoxerParts.
struct SceneBoxer {
    engine::GameObject* root = nullptr;  // the character's own node, above the parts
    std::array<engine::GameObject*, kPartCount> parts{};
};

// The meaning of size depends on the shape: extents for a box, the radius in x for a sphere,
// radius in x and height in y for a capsule. Any shape other than box or sphere becomes a capsule.
inline void AddPartCollider(engine::GameObject& o, const PartDef& p) {
    if (p.shape == ShapeType::Box) {
        auto* c = o.AddComponent<engine::BoxCollider>();
        c->SetCenter(p.center);
        c->SetSize(p.size);
    } else if (p.shape == ShapeType::Sphere) {
        auto* c = o.AddComponent<engine::SphereCollider>();
        c->SetCenter(p.center);
        c->SetRadius(p.size.x);
    } else {
        auto* c = o.AddComponent<engine::CapsuleCollider>();
        c->SetCenter(p.center);
        c->SetRadius(p.size.x);
        c->SetHeight(p.size.y);
    }
}

inline SceneBoxer BuildSceneBoxer(engine::Scene& scene, Vec3 origin, int layer = kBoxerLayer) {
    SceneBoxer b;
    b.root = scene.CreateObject("Boxer");
    b.root->transform().SetPosition(origin);
    const auto& defs = BoxerParts();
    for (int i = 0; i < kPartCount; ++i) {
        const PartDef& p = defs[i];
        // A parent must come before its children in the table, because parts[p.parent] is read
        // here while the array is still being filled. A negative index hangs the part on the root.
        engine::Transform* parent = p.parent < 0 ? &b.root->transform() : &b.parts[p.parent]->transform();
        engine::GameObject* o = scene.CreateObject(p.name, parent);
        o->SetLayer(layer);
        // This is a world position, so the parent's place is not added again; each part is lifted
        // by 0.002.
        o->transform().SetPosition(origin + p.pivot + Vec3(0, 0.002f, 0));
        o->AddComponent<engine::Rigidbody>()->SetMass(p.mass);
        AddPartCollider(*o, p);
        b.parts[i] = o;
    }
    for (int i = 0; i < kPartCount; ++i) {
        const PartDef& p = defs[i];
        auto* joint = b.parts[i]->AddComponent<engine::ConfigurableJoint>();
        ConfigurableJointDef def = PartJoint(p, Boxer{}, i);
        joint->settings() = def;
        if (p.parent >= 0) joint->SetConnectedBody(b.parts[p.parent]->GetComponent<engine::Rigidbody>());
        // Comes last, once the settings, written through a reference, and the connected body are
        // both in place.
        joint->Rebuild();
    }
    return b;
}

}  // namespace fftest
