/*
 * Walks the scene's canvases and lets their enabled graphics append draws to the render list.
 * SubmitCanvas serves both kinds of canvas, which differ only in the layer and scale passed in.
 * Graphics fetch textures through SpriteTextures during those draws; the renderer-backed version
 * below uploads on first request, or ahead of time through UploadCached.
 */
#include "engine/ui/ui_submit.h"

#include "engine/assets/assets.h"
#include "engine/assets/sprite.h"
#include "engine/render/camera_math.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_walk.h"

namespace engine {
namespace {

void SubmitCanvas(const Canvas& canvas, int layer, float pixelsPerUnit, RenderList& list, SpriteTextures* textures,
                  UiSubmitStats& stats) {
    // Draws are counted by how much the list grows, because a graphic may append nothing: going
    // from 10 quads to 13 adds 3.
    size_t quadsBefore = list.UiQuads().size();
    size_t textsBefore = list.TextCount();
    WalkCanvas(canvas, [&](const CanvasNode& node) {
        if (node.group.alpha <= 0.0f) return;
        UiDrawContext context;
        context.toTarget = node.toTarget;
        context.rect = node.rect;
        context.alpha = node.group.alpha;
        context.layer = layer;
        context.pixelsPerUnit = pixelsPerUnit;
        context.textures = textures;
        for (const auto& c : node.object->components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->enabled()) g->Draw(context, list);
        }
    });
    stats.quads += list.UiQuads().size() - quadsBefore;
    stats.texts += list.TextCount() - textsBefore;
    ++stats.canvases;
}

}  // namespace

CameraDesc ScreenUiCamera(Vec2 surfacePixels) {
    CameraDesc camera = OverlayCamera(surfacePixels.x, surfacePixels.y);
    camera.cullingMask = LayerBit(kScreenUiLayer);
    return camera;
}

UiSubmitStats SubmitUi(const Scene& scene, RenderList& list, SpriteTextures* textures, bool addOverlayCamera) {
    UiSubmitStats stats;
    for (const Canvas* c : Canvas::ScreenCanvasesInDrawOrder(scene)) {
        SubmitCanvas(*c, kScreenUiLayer, Canvas::ScaleFactor(), list, textures, stats);
    }
    // Must stay between the two loops: here the count covers screen canvases only. After the
    // second loop, a scene with nothing but world canvases would get an overlay camera too. A
    // canvas counts even if it appended no draws.
    if (addOverlayCamera && stats.canvases > 0) list.AddCamera(ScreenUiCamera(Canvas::ScreenSize()));
    for (const Canvas* c : Canvas::WorldCanvases(scene)) {
        SubmitCanvas(*c, c->gameObject().layer(), 1.0f, list, textures, stats);
    }
    return stats;
}

RendererSpriteTextures::~RendererSpriteTextures() {
    for (auto& [key, entry] : textures_) renderer_.DestroyTexture(entry.texture);
}

TextureId RendererSpriteTextures::TextureFor(const std::shared_ptr<const Sprite>& sprite) {
    if (!sprite) return 0;
    auto it = textures_.find(sprite.get());
    if (it != textures_.end()) return it->second.texture;
    // A failed upload (logged by the renderer) is remembered too, so it is not retried each frame.
    TextureId id = renderer_.CreateTexture(sprite->image);
    textures_[sprite.get()] = {sprite, id};
    return id;
}

void RendererSpriteTextures::UploadCached() {
    if (Assets::CachedCount() == cachedSeen_) return;
    cachedSeen_ = Assets::CachedCount();
    // Called for the upload alone, so the id is dropped; a sprite already in the map costs one
    // lookup.
    for (const auto& sprite : Assets::Cached<Sprite>()) TextureFor(sprite);
}

}  // namespace engine
