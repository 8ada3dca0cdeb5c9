// render/base_renderer: what every drawing component shares: its material (shared with other
// renderers until it is asked for its own instance), shadow casting, and how it adds its draws
// to the frame's render list. Main thread only.
#pragma once

#include <memory>

#include "engine/assets/material.h"
#include "engine/render/render_list.h"
#include "engine/scene/component.h"

namespace engine {

class Renderer;

// What a component needs to turn itself into draws.
struct SubmitContext {
    const Renderer& renderer;  // built-in meshes and textures
    RenderList& list;
};

class BaseRenderer : public Component {
public:
    bool castShadows = true;

    // The material drawn with: the shared one, or this renderer's own instance once made.
    std::shared_ptr<const Material> sharedMaterial() const { return material_; }
    // Replaces the material and forgets any instance this renderer had made.
    void SetSharedMaterial(std::shared_ptr<const Material> material);
    // This renderer's own copy, made from the shared material on first call; changing it
    // changes no other renderer. Never null.
    Material* material();
    bool hasOwnMaterial() const { return instance_ != nullptr; }

    // Colour and shader of the current material (white, lit without one).
    MaterialParams Params() const;
    // Adds this frame's draws; called only while active and enabled.
    virtual void Submit(const SubmitContext& context) const = 0;

protected:
    BaseRenderer() = default;

private:
    std::shared_ptr<const Material> material_;
    std::shared_ptr<Material> instance_;
};

}  // namespace engine
