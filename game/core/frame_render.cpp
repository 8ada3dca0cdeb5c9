#include "game/core/frame_render.h"

#include "engine/app/application.h"
#include "engine/physics/pose_interpolation.h"
#include "engine/render/renderer.h"
#include "engine/render/scene_render.h"
#include "engine/ui/ui_submit.h"

namespace game {
namespace {

// Owns the renderer for the run; the hooks hold it through a shared pointer.
struct FrameRender {
    explicit FrameRender(bool useGl) : renderer(engine::CreateRenderDevice(useGl)), sprites(renderer) {}
    void Draw(engine::Application& app) {
        engine::SurfaceSize size = app.screenSize();
        list.Clear();
        engine::SubmitScene(app.scene(), renderer, list);
        engine::SubmitUi(app.scene(), list, &sprites);
        renderer.Render(list, size.width, size.height);
    }
    engine::Renderer renderer;
    engine::RendererSpriteTextures sprites;
    engine::RenderList list;
};

}  // namespace

void WireRendering(engine::Application& app) {
    auto frame = std::make_shared<FrameRender>(app.platform().HasGraphics());
    app.hooks().render = [frame, &app](float alpha) {
        // Bodies are drawn between their last two steps; game code never sees these poses.
        engine::PoseInterpolation::Scope shown(alpha);
        frame->Draw(app);
    };
    app.takeScreenshot = [frame](const std::string& file) { return frame->renderer.SaveScreenshot(file); };
}

}  // namespace game
