// assets/instantiate: builds scene objects from templates and copies live objects through the
// same serialisation. Main thread only. The new tree is marked constructing while it is built,
// so Awake and OnEnable run once every object, field and reference is in place.
#pragma once

#include <memory>

#include "engine/assets/template.h"
#include "engine/scene/scene.h"

namespace engine {

// The template's tree, hung under parent (the scene root when null) with the template's local
// placement. Returns the new root; never null. A field that cannot be set (an asset that is
// missing) logs a warning and keeps its default.
GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tpl, Scene& scene, Transform* parent);

// A copy of a live object and everything under it, hung under parent with the original's local
// placement. References that point inside the copied tree point at the copy's own parts;
// references outside it keep their targets. Components of unregistered types, and fields that
// are not registered, are not copied (a warning names each unregistered type once).
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

// The serialised form of a live tree, as used by the copy above. Held values (references out of
// the tree, assets) live in the template's `held` list.
std::shared_ptr<Template> SerializeTree(const GameObject& root);

}  // namespace engine
