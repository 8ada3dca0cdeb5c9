/*
 * Draws a list of primitive meshes, each placed relative to a bone object. AddPart fills the
 * parallel part lists, PartMatrix turns one entry into a world matrix, and Submit issues a mesh
 * draw for each part that has one. The bones list sets how many parts there are; the other lists
 * may be shorter.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/assets/component_registry.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

REGISTER_COMPONENT(SkinnedMeshRenderer)
    .Property("material", &SkinnedMeshRenderer::sharedMaterial, &SkinnedMeshRenderer::SetSharedMaterial)
    .Field("castShadows", &SkinnedMeshRenderer::castShadows)
    .Field("bones", &SkinnedMeshRenderer::bones)
    .Field("partMeshes", &SkinnedMeshRenderer::partMeshes)
    .Field("partOffsets", &SkinnedMeshRenderer::partOffsets)
    .Field("partRotations", &SkinnedMeshRenderer::partRotations)
    .Field("partSizes", &SkinnedMeshRenderer::partSizes);

namespace {

template <class T>
T At(const std::vector<T>& values, size_t i, T fallback) {
    return i < values.size() ? values[i] : fallback;
}

}  // namespace

void SkinnedMeshRenderer::AddPart(GameObject& bone, PrimitiveType mesh, const Vec3& offset, const Vec3& rotation,
                                  const Vec3& size) {
    // Pad the lists so entry i always belongs to bone i.
    size_t i = bones.size();
    // Fields can be set one by one, so a list may not match bones in length. With three bones and
    // one mesh, two capsules are added first and the new mesh lands at index 3; a longer list is
    // cut back.
    partMeshes.resize(i, PrimitiveType::Capsule);
    partOffsets.resize(i, Vec3(0));
    partRotations.resize(i, Vec3(0));
    partSizes.resize(i, Vec3(1));
    bones.push_back(Ref<GameObject>(&bone));
    partMeshes.push_back(mesh);
    partOffsets.push_back(offset);
    partRotations.push_back(rotation);
    partSizes.push_back(size);
}

bool SkinnedMeshRenderer::PartMatrix(size_t i, Mat4& out) const {
    GameObject* bone = i < bones.size() ? bones[i].get() : nullptr;
    // On false, out is left as it was, so callers must test the result before using it.
    if (!bone || !bone->activeInHierarchy()) return false;
    Mat4 local = math::TRS(At(partOffsets, i, Vec3(0)), math::Euler(At(partRotations, i, Vec3(0))),
                           At(partSizes, i, Vec3(1)));
    // The part's own size, rotation and offset apply first, then the bone's placement, so scaling
    // the bone also scales the part's offset.
    out = bone->transform().localToWorldMatrix() * local;
    return true;
}

void SkinnedMeshRenderer::Submit(const SubmitContext& context) const {
    MaterialParams params = Params();
    int layer = gameObject().layer();
    Mat4 world;
    for (size_t i = 0; i < bones.size(); ++i) {
        if (!PartMatrix(i, world)) continue;
        context.list.DrawMesh(context.renderer.Primitive(At(partMeshes, i, PrimitiveType::Capsule)), params, world,
                              layer, castShadows);
    }
}

}  // namespace engine
