/*
 * Settles which material a renderer draws with, swapping the shared one for a private copy on
 * demand.
 */
#include "engine/render/base_renderer.h"

namespace engine {

void BaseRenderer::SetSharedMaterial(std::shared_ptr<const Material> material) {
    material_ = std::move(material);
    instance_.reset();
}

Material* BaseRenderer::material() {
    if (!instance_) {
        instance_ = material_ ? material_->Instance() : std::make_shared<Material>();
        if (!material_) instance_->name = "Default (Instance)";
        // Both pointers now name the copy, so Params() sees edits made through it.
        material_ = instance_;
    }
    return instance_.get();
}

MaterialParams BaseRenderer::Params() const {
    if (!material_) return {};
    return {material_->color, material_->shader, 0};
}

}  // namespace engine
