// render/particle_system_renderer: draws the live particles of the ParticleSystem on the same
// object as camera-facing quads (a soft round dot unless a texture is set), tinted by the
// material's colour. A ParticleSystem without one draws with the defaults (alpha blended).
#pragma once

#include "engine/render/base_renderer.h"

namespace engine {

class ParticleSystem;

class ParticleSystemRenderer : public BaseRenderer {
    FF_COMPONENT(ParticleSystemRenderer)
public:
    BlendMode blend = BlendMode::Alpha;
    TextureId texture = 0;  // 0: the soft dot

    void Submit(const SubmitContext& context) const override;
    // The draw for a system, with this renderer's settings or (renderer null) the defaults.
    static void SubmitSystem(const ParticleSystem& system, const ParticleSystemRenderer* renderer,
                             const SubmitContext& context);
};

}  // namespace engine
