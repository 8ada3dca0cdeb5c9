/*
 * Walks the scene's components once. Renderers and particle systems append their draws to the list
 * as they are met, while cameras are only gathered and the first light found is remembered. After
 * the walk the cameras are put in depth order and described into the list, then the light. The
 * returned counts are taken along the way.
 */
#include "engine/render/scene_render.h"

#include <algorithm>
#include <vector>

#include "engine/render/base_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_system_renderer.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

SceneRenderStats SubmitScene(const Scene& scene, const Renderer& renderer, RenderList& list) {
    SceneRenderStats stats;
    SubmitContext context{renderer, list};
    std::vector<const Camera*> cameras;
    const Light* light = nullptr;
    // One walk over the components; each is tested against the few kinds that draw.
    scene.ForEachComponent([&](Component& c) {
        if (!c.isActiveAndEnabled()) return;
        if (auto* r = dynamic_cast<BaseRenderer*>(&c)) {
            r->Submit(context);
            ++stats.renderers;
        } else if (auto* ps = dynamic_cast<ParticleSystem*>(&c)) {
            // Systems with a renderer component are drawn by it.
            if (!ps->gameObject().GetComponent<ParticleSystemRenderer>()) {
                ParticleSystemRenderer::SubmitSystem(*ps, nullptr, context);
            }
            ++stats.particleSystems;
        } else if (auto* cam = dynamic_cast<Camera*>(&c)) {
            cameras.push_back(cam);
        } else if (auto* l = dynamic_cast<Light*>(&c)) {
            if (!light) light = l;
        }
    });
    // Stable, so cameras of equal depth keep the order in which the walk met them: depths 1, 0, 1
    // come out as the second, first and third camera.
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    for (const Camera* cam : cameras) list.AddCamera(cam->Describe());
    stats.cameras = cameras.size();
    if (light) {
        list.SetLight(light->Describe());
        stats.light = true;
    }
    return stats;
}

}  // namespace engine
