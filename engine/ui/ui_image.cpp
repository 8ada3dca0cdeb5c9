/*
 * Turns a sprite, a colour and a fill setting into one quad for the render list. The setters bring
 * the fill values into range as they are stored, so MakeQuad copies them unchecked. Draw asks the
 * context for the texture each time, so the image holds a sprite but no renderer handle.
 */
#include "engine/ui/ui_image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/assets.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/sprite.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

std::string UiImage::spritePath() const { return sprite_ ? sprite_->path : std::string(); }

void UiImage::SetSpritePath(const std::string& path) {
    if (path.empty()) {
        sprite_.reset();
        return;
    }
    // Overwrites the old sprite before the check, so a failed load never leaves the previous
    // picture showing.
    sprite_ = Assets::Load<Sprite>(path);
    if (!sprite_) Log::Error("image " + gameObject().name() + ": sprite " + path + " not found");
}

void UiImage::SetNativeSize() {
    if (!sprite_) return;
    if (RectTransform* rt = gameObject().GetComponent<RectTransform>()) {
        rt->SetSizeDelta({static_cast<float>(sprite_->width()), static_cast<float>(sprite_->height())});
    }
}

void UiImage::SetFillAmount(float amount) {
    // NaN compares false with both bounds and would slip through clamp, hence the finite test. 1.5
    // gives 1, but infinity gives 0.
    fillAmount_ = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void UiImage::SetFillOrigin(int origin) {
    // Clamped to the radial range; linear fills read anything but 1 as 0.
    fillOrigin_ = std::clamp(origin, 0, 3);
}

UiQuad UiImage::MakeQuad(const UiDrawContext& context, TextureId texture) const {
    UiQuad q;
    q.world = context.toTarget;
    q.rect = context.rect;
    q.color = DrawColor(context.alpha);
    q.texture = texture;
    q.fill = fillMethod_;
    q.fillAmount = fillAmount_;
    q.fillOrigin = fillOrigin_;
    q.fillClockwise = fillClockwise_;
    return q;
}

void UiImage::Draw(const UiDrawContext& context, RenderList& list) const {
    if (context.rect.width <= 0 || context.rect.height <= 0) return;
    // The amount counts only with a fill method set; under None, an amount of 0 still draws the
    // whole sprite.
    if (fillMethod_ != FillMethod::None && fillAmount_ <= 0.0f) return;
    // Texture 0 stands for no texture and is also used when the context has no texture source.
    TextureId texture = sprite_ && context.textures ? context.textures->TextureFor(sprite_) : 0;
    UiQuad q = MakeQuad(context, texture);
    if (q.color.a <= 0.0f) return;
    list.DrawUiQuad(q, context.layer);
}

REGISTER_COMPONENT(UiImage)
    .Property("sprite", &UiImage::sprite, &UiImage::SetSprite)
    .Property("color", &UiImage::color, &UiImage::SetColor)
    .Property("raycastTarget", &UiImage::raycastTarget, &UiImage::SetRaycastTarget)
    .Property("fillMethod", &UiImage::fillMethod, &UiImage::SetFillMethod)
    .Property("fillAmount", &UiImage::fillAmount, &UiImage::SetFillAmount)
    .Property("fillOrigin", &UiImage::fillOrigin, &UiImage::SetFillOrigin)
    .Property("fillClockwise", &UiImage::fillClockwise, &UiImage::SetFillClockwise);

}  // namespace engine
