// render/mesh_renderer: MeshFilter picks the mesh of an object (a built-in primitive, or a mesh
// made in code); MeshRenderer draws it with the object's world placement and layer.
#pragma once

#include "engine/render/base_renderer.h"
#include "engine/render/primitives.h"

namespace engine {

class MeshFilter : public Component {
    FF_COMPONENT(MeshFilter)
public:
    PrimitiveType mesh = PrimitiveType::Box;  // serialised as "Cube", "Sphere", ...
    MeshId customMesh = 0;                    // made with Renderer::CreateMesh; wins when set

    MeshId Resolve(const Renderer& renderer) const;
};

class MeshRenderer : public BaseRenderer {
    FF_COMPONENT(MeshRenderer)
public:
    void Submit(const SubmitContext& context) const override;
};

}  // namespace engine
