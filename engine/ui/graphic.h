// ui/graphic: the base of what a canvas draws (images, texts): a colour, a runtime tint and
// whether the element is a target for pointer hits. Main thread only.
#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/color.h"
#include "engine/render/rect.h"
#include "engine/render/render_types.h"
#include "engine/scene/component.h"

namespace engine {

class RenderList;
struct Sprite;

// Turns sprites into the renderer's textures (the UI submitter keeps one per renderer).
class SpriteTextures {
public:
    virtual ~SpriteTextures() = default;
    // 0 when the sprite cannot be uploaded; the image then draws as plain colour.
    virtual TextureId TextureFor(const std::shared_ptr<const Sprite>& sprite) = 0;
};

// Where and how one element draws this frame, worked out by the canvas walk.
struct UiDrawContext {
    Mat4 toTarget{1.0f};        // element units to screen pixels or world metres
    RectF rect;                 // the element's rectangle, around its pivot
    float alpha = 1.0f;         // group opacity over the element
    int layer = 0;              // render layer the cameras' culling masks test
    float pixelsPerUnit = 1.0f; // screen pixels per element unit (text raster size)
    SpriteTextures* textures = nullptr;  // null: images draw as plain colour
};

class Graphic : public Component {
public:
    const Color& color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }
    // Only raycast targets take pointer hits; the event system hands the hit to the nearest
    // pointer handler on the element or its parents.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool v) { raycastTarget_ = v; }

    // Multiplied into the colour when drawn (a button's pressed or disabled look); not saved.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }

    // Colour as drawn: colour x tint, alpha x group alpha.
    Color DrawColor(float groupAlpha) const;
    virtual void Draw(const UiDrawContext& context, RenderList& list) const = 0;

protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

private:
    Color color_ = Color::White();
    Color tint_ = Color::White();
    bool raycastTarget_;
};

}  // namespace engine
