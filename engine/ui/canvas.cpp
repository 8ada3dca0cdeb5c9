/*
 * Works out how canvases map to the screen or the world and in which order they draw. The screen
 * size gives one scale factor, and both the reference size and the canvas-to-pixel matrix follow
 * from it, so they agree only while they share it. World-space canvases take their size from a
 * RectTransform and their placement from their Transform. The draw lists are gathered from the
 * scene and sorted afresh on each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/component_registry.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

// Root index, then sibling indices down to the object: compares as the hierarchy's order.
std::vector<int> HierarchyKey(const GameObject& object) {
    // Sibling 1 under sibling 0 under root 3 gives {3, 0, 1}. The parent's key {3, 0} is a prefix
    // and compares less, so parents come before their children.
    std::vector<int> key;
    const Transform* t = &object.transform();
    for (; t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
    key.push_back(t->gameObject().RootIndex());
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

const char* CanvasLayerName(CanvasLayer layer) {
    std::string_view name = EnumName(layer);
    // Using data() as a C string relies on the view covering a whole string literal, as the names
    // in kValues do.
    return name.empty() ? "Unknown" : name.data();
}

void Canvas::SetScreenSize(Vec2 pixels) {
    // Anything under one pixel is refused, even 0.6, which would round to 1. A zero size would
    // make ScaleFactor 0, and ReferenceSize divides by it.
    if (!(std::isfinite(pixels.x) && std::isfinite(pixels.y)) || pixels.x < 1 || pixels.y < 1) {
        Log::Warning("canvas: screen size " + std::to_string(pixels.x) + " x " + std::to_string(pixels.y) +
                     " refused, keeping the previous size");
        return;
    }
    Screen::SetSize(static_cast<int>(std::lround(pixels.x)), static_cast<int>(std::lround(pixels.y)));
}

Vec2 Canvas::ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

float Canvas::ScaleFactor() {
    Vec2 s = ScreenSize();
    // At 1080 x 2400 this is min(1.44, 1.8) = 1.44, a canvas about 1667 units high. At 1920 x 1080
    // it is min(2.56, 0.81) = 0.81, a column 607.5 pixels wide.
    return std::min(s.x / kReferenceWidth, s.y / kMinReferenceHeight);
}

Vec2 Canvas::ReferenceSize() { return {kReferenceWidth, ScreenSize().y / ScaleFactor()}; }

RectF Canvas::rect() const {
    if (IsScreenSpace()) {
        Vec2 ref = ReferenceSize();
        return {-ref.x * 0.5f, -ref.y * 0.5f, ref.x, ref.y};
    }
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) return {};
    Vec2 size = rt->sizeDelta();
    // A pivot of 0.5, 0.5 and a size of 200 x 20 put the lower corner at -100, -10.
    return {-rt->pivot().x * size.x, -rt->pivot().y * size.y, size.x, size.y};
}

Mat4 Canvas::CanvasToTarget() const {
    if (!IsScreenSpace()) return transform().localToWorldMatrix();
    Vec2 screen = ScreenSize();
    float scale = ScaleFactor();
    Mat4 m(1.0f);
    // glm multiplies on the right, so points are scaled first and then moved. At 1920 x 1080 the
    // right edge, x = 375, lands at 375 * 0.81 + 960 = 1263.75.
    m = glm::translate(m, Vec3(screen.x * 0.5f, screen.y * 0.5f, 0.0f));
    return glm::scale(m, Vec3(scale, scale, scale));
}

Canvas* Canvas::Of(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

std::vector<Canvas*> Canvas::ScreenCanvasesInDrawOrder(const Scene& scene) {
    struct Keyed {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Keyed> keyed;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (c->IsScreenSpace()) keyed.push_back({c, HierarchyKey(c->gameObject())});
    }
    // Canvases on the same object can tie on all three criteria; the stable sort then keeps them
    // in the order they were found.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.canvas->layer_ != b.canvas->layer_) return a.canvas->layer_ < b.canvas->layer_;
        if (a.canvas->sortingOrder_ != b.canvas->sortingOrder_) return a.canvas->sortingOrder_ < b.canvas->sortingOrder_;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (const Keyed& k : keyed) out.push_back(k.canvas);
    return out;
}

std::vector<Canvas*> Canvas::WorldCanvases(const Scene& scene) {
    std::vector<std::pair<std::vector<int>, Canvas*>> keyed;
    for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
        if (!c->IsScreenSpace()) keyed.emplace_back(HierarchyKey(c->gameObject()), c);
    }
    // Compares keys alone; the pair's own ordering would fall back on pointer values.
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Canvas*> out;
    for (auto& k : keyed) out.push_back(k.second);
    return out;
}

REGISTER_COMPONENT(Canvas)
    .Property("renderMode", &Canvas::renderMode, &Canvas::SetRenderMode)
    .Property("layer", &Canvas::layer, &Canvas::SetLayer)
    .Property("sortingOrder", &Canvas::sortingOrder, &Canvas::SetSortingOrder);

}  // namespace engine
