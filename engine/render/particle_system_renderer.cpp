/*
 * Turns a system's live particles into quads and submits them in one call. Submit handles an
 * object that has a renderer, while the static SubmitSystem also serves systems without one, so
 * both cases share the same drawing path.
 */
#include "engine/render/particle_system_renderer.h"

#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"

namespace engine {

REGISTER_COMPONENT(ParticleSystemRenderer)
    .Property("material", &ParticleSystemRenderer::sharedMaterial, &ParticleSystemRenderer::SetSharedMaterial)
    .Field("blend", &ParticleSystemRenderer::blend);

void ParticleSystemRenderer::Submit(const SubmitContext& context) const {
    if (const ParticleSystem* system = gameObject().GetComponent<ParticleSystem>())
        if (system->isActiveAndEnabled()) SubmitSystem(*system, this, context);
}

void ParticleSystemRenderer::SubmitSystem(const ParticleSystem& system, const ParticleSystemRenderer* renderer,
                                          const SubmitContext& context) {
    const std::vector<Particle>& particles = system.particles();
    if (particles.empty()) return;
    // Reused per thread to avoid allocating each frame; the clear above the loop drops the
    // previous system's quads.
    thread_local std::vector<ParticleQuad> quads;
    quads.clear();
    // White leaves the particle colours unchanged when there is no renderer to supply a tint.
    Color tint = renderer ? renderer->Params().color : Color::White();
    for (const Particle& p : particles) quads.push_back({p.position, Vec2(p.size), 0, p.color * tint});
    BlendMode blend = renderer ? renderer->blend : BlendMode::Alpha;
    TextureId texture = renderer ? renderer->texture : 0;
    context.list.DrawParticles(quads, texture, blend, system.gameObject().layer());
}

}  // namespace engine
