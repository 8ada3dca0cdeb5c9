// render/skinned_mesh_renderer: a body drawn as parts that ride on bones (the ragdoll's or the
// animated model's nodes), all with one material that can be swapped at run time.
// Part i is mesh partMeshes[i] placed at partOffsets[i], rotated by partRotations[i] (Euler
// degrees) and sized by partSizes[i] in bones[i]'s space; a missing entry uses the default.
#pragma once

#include <vector>

#include "engine/render/base_renderer.h"
#include "engine/render/primitives.h"
#include "engine/scene/game_object.h"
#include "engine/scene/ref.h"

namespace engine {

class SkinnedMeshRenderer : public BaseRenderer {
    FF_COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<Ref<GameObject>> bones;  // nodes the parts ride on
    std::vector<PrimitiveType> partMeshes;  // default Capsule
    std::vector<Vec3> partOffsets;          // default zero, metres in the bone's space
    std::vector<Vec3> partRotations;        // default zero, degrees
    std::vector<Vec3> partSizes;            // default one

    void AddPart(GameObject& bone, PrimitiveType mesh, const Vec3& offset = Vec3(0), const Vec3& rotation = Vec3(0),
                 const Vec3& size = Vec3(1));
    size_t partCount() const { return bones.size(); }
    // World placement of part i; false when its bone is gone or inactive.
    bool PartMatrix(size_t index, Mat4& out) const;

    void Submit(const SubmitContext& context) const override;
};

}  // namespace engine
