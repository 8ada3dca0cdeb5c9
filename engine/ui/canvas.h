// ui/canvas: the root of a user-interface tree. A screen-space canvas is a portrait column laid
// out on a reference width of 750 units, centred on the screen and drawn in one of four layers: it
// covers a portrait screen; a wider one shows it whole at a 9:16 height with the world beside it;
// a world-space canvas sits in the 3D world through its Transform (health bars). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/enum_text.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/scene/component.h"

namespace engine {

// Screen-space canvases draw in this order, the later ones in front.
enum class CanvasLayer : int32_t { Normal = 0, Modal = 1, Tips = 2, System = 3 };

template <>
struct EnumText<CanvasLayer> {
    static constexpr std::string_view kName = "CanvasLayer";
    static constexpr std::array<std::pair<CanvasLayer, std::string_view>, 4> kValues{{
        {CanvasLayer::Normal, "Normal"},
        {CanvasLayer::Modal, "Modal"},
        {CanvasLayer::Tips, "Tips"},
        {CanvasLayer::System, "System"},
    }};
};

enum class CanvasRenderMode : int32_t { ScreenSpace = 0, WorldSpace = 1 };

template <>
struct EnumText<CanvasRenderMode> {
    static constexpr std::string_view kName = "CanvasRenderMode";
    static constexpr std::array<std::pair<CanvasRenderMode, std::string_view>, 2> kValues{{
        {CanvasRenderMode::ScreenSpace, "ScreenSpace"},
        {CanvasRenderMode::WorldSpace, "WorldSpace"},
    }};
};

const char* CanvasLayerName(CanvasLayer layer);

class Canvas final : public Component {
    FF_COMPONENT(Canvas)
public:
    static constexpr float kReferenceWidth = 750.0f;
    // The shortest canvas laid out for (a 9:16 portrait screen); a wider screen keeps this height.
    static constexpr float kMinReferenceHeight = kReferenceWidth * 16.0f / 9.0f;

    // The drawing surface in pixels (engine::Screen, which the frame loop keeps up to date).
    static Vec2 ScreenSize();
    // Sets engine::Screen, rounded to whole pixels; non-positive or non-finite sizes are
    // refused with a warning.
    static void SetScreenSize(Vec2 pixels);
    // Screen pixels per canvas unit: screen width / 750, or screen height / kMinReferenceHeight on
    // a screen wider than 9:16, whichever is smaller.
    static float ScaleFactor();
    // The canvas in canvas units: 750 wide and as high as the screen (at least kMinReferenceHeight).
    static Vec2 ReferenceSize();

    CanvasRenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
    bool IsScreenSpace() const { return renderMode_ == CanvasRenderMode::ScreenSpace; }
    CanvasLayer layer() const { return layer_; }
    void SetLayer(CanvasLayer layer) { layer_ = layer; }
    // Order within a layer; higher draws in front. Equal orders follow the scene hierarchy.
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    // The canvas's own rectangle in canvas units, around its pivot. Screen space: the
    // reference size, centred on the screen. World space: its RectTransform's size around its
    // pivot (zero without one).
    RectF rect() const;
    // Canvas units to the target space: screen pixels (origin bottom-left, y up) for screen
    // space, world metres for world space (the object's Transform, scale included).
    Mat4 CanvasToTarget() const;

    // The canvas an object draws in: the nearest enabled one on it or above it; null if none.
    static Canvas* Of(const GameObject& object);
    // Active, enabled screen-space canvases of the scene, back to front: by layer, then
    // sortingOrder, then hierarchy order.
    static std::vector<Canvas*> ScreenCanvasesInDrawOrder(const Scene& scene);
    // Active, enabled world-space canvases, in hierarchy order.
    static std::vector<Canvas*> WorldCanvases(const Scene& scene);

private:
    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpace;
    CanvasLayer layer_ = CanvasLayer::Normal;
    int sortingOrder_ = 0;
};

}  // namespace engine
