// ui/ui_image: a picture on a canvas: a sprite (or plain colour), a colour multiplied into it,
// and an optional fill (horizontal, vertical or radial) that shows only part of it, as health
// bars do. Sprites come from the assets module. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/render/render_list.h"
#include "engine/ui/graphic.h"

namespace engine {

class UiImage : public Graphic {
    FF_COMPONENT(UiImage)
public:
    UiImage() : Graphic(true) {}

    // Null draws a plain rectangle of the colour.
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
    // The sprite as a resource path ("Atlas/UI/Lose"); empty for none. Setting loads it; a
    // missing sprite logs an error and leaves the image without one.
    std::string spritePath() const;
    void SetSpritePath(const std::string& path);
    // Sizes the rectangle to the sprite's pixels (one canvas unit per pixel).
    void SetNativeSize();

    // None draws the whole sprite; the others show fillAmount of it.
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    // In [0, 1]; other values are clamped, non-finite ones become 0.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);
    // Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial360 0 bottom, 1 right,
    // 2 top, 3 left. Values are clamped to [0, 3].
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool v) { fillClockwise_ = v; }

    // The quad as the renderer takes it, for the given placement and texture.
    UiQuad MakeQuad(const UiDrawContext& context, TextureId texture) const;
    void Draw(const UiDrawContext& context, RenderList& list) const override;

private:
    std::shared_ptr<const Sprite> sprite_;
    FillMethod fillMethod_ = FillMethod::None;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
};

}  // namespace engine
