// render/scene_render: fills a frame's render list from the scene: every enabled camera (by
// depth), the first enabled light, and every active and enabled renderer component and
// particle system. The user interface adds its own draws (engine/ui). Main thread only.
#pragma once

#include <cstddef>

#include "engine/render/render_list.h"

namespace engine {

class Renderer;
class Scene;

struct SceneRenderStats {
    size_t cameras = 0;
    size_t renderers = 0;
    size_t particleSystems = 0;
    bool light = false;
};

// Appends to list (it is not cleared). World placement is read from the transforms as they
// are now.
SceneRenderStats SubmitScene(const Scene& scene, const Renderer& renderer, RenderList& list);

}  // namespace engine
