// ui/ui_submit: each frame, turns every active canvas into the render list's UI quads and texts,
// in draw order: screen-space canvases by layer (Normal, Modal, Tips, System), sorting order and
// hierarchy, each in hierarchy order; then world-space canvases for the 3D pass.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

#include "engine/render/render_list.h"
#include "engine/render/render_types.h"
#include "engine/ui/graphic.h"

namespace engine {

class Renderer;
class Scene;

// Screen-space canvases draw on this render layer, which only the overlay camera sees, so
// the overlay never draws the 3D content and no 3D camera draws the screen UI.
inline constexpr int kScreenUiLayer = 31;

// The camera that draws the screen-space canvases over everything else: units are pixels of
// the surface, origin bottom-left; it sees kScreenUiLayer only.
CameraDesc ScreenUiCamera(Vec2 surfacePixels);

struct UiSubmitStats {
    size_t canvases = 0;
    size_t quads = 0;
    size_t texts = 0;
};

// Appends the UI of the scene to list. Screen-space draws carry kScreenUiLayer and map element
// units to surface pixels; world-space draws carry their canvas object's layer and map to
// world metres (drawn by the cameras that see that layer, after their 3D content).
// addOverlayCamera: also add ScreenUiCamera(Canvas::ScreenSize()) when a screen canvas drew.
UiSubmitStats SubmitUi(const Scene& scene, RenderList& list, SpriteTextures* textures,
                       bool addOverlayCamera = true);

// Uploads each sprite once to a renderer and hands out its texture. Must not outlive the
// renderer; frees its textures when destroyed.
// UploadCached uploads every sprite in the asset cache that has no texture yet, so a sprite
// loaded ahead (behind a loading window) is uploaded then, not in the frame that first shows it.
class RendererSpriteTextures final : public SpriteTextures {
public:
    explicit RendererSpriteTextures(Renderer& renderer) : renderer_(renderer) {}
    ~RendererSpriteTextures() override;
    RendererSpriteTextures(const RendererSpriteTextures&) = delete;
    RendererSpriteTextures& operator=(const RendererSpriteTextures&) = delete;

    TextureId TextureFor(const std::shared_ptr<const Sprite>& sprite) override;
    // Looks at the cache only when it has grown or shrunk since the last call.
    void UploadCached();
    size_t TextureCount() const { return textures_.size(); }

private:
    struct Entry {
        std::shared_ptr<const Sprite> sprite;  // kept so the key's address is never reused
        TextureId texture = 0;
    };
    Renderer& renderer_;
    std::unordered_map<const Sprite*, Entry> textures_;
    size_t cachedSeen_ = 0;  // the asset cache's size at the last UploadCached
};

}  // namespace engine
