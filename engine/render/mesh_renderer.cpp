/*
 * Finds which mesh an object shows and submits it with the object's matrix, layer and material
 * parameters. The mesh is looked up at each Submit, so a change to the filter shows at the next
 * one.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/assets/component_registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace engine {
REGISTER_COMPONENT(MeshFilter).Field("mesh", &MeshFilter::mesh);

REGISTER_COMPONENT(MeshRenderer)
    .Property("material", &MeshRenderer::sharedMaterial, &MeshRenderer::SetSharedMaterial)
    .Field("castShadows", &MeshRenderer::castShadows);

MeshId MeshFilter::Resolve(const Renderer& renderer) const {
    return customMesh ? customMesh : renderer.Primitive(mesh);
}

void MeshRenderer::Submit(const SubmitContext& context) const {
    const MeshFilter* filter = gameObject().GetComponent<MeshFilter>();
    // An object without a MeshFilter has no mesh to name and draws nothing.
    if (!filter) return;
    context.list.DrawMesh(filter->Resolve(context.renderer), Params(), transform().localToWorldMatrix(),
                          gameObject().layer(), castShadows);
}

}  // namespace engine
