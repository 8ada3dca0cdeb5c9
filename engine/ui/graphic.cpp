/*
 * Computes the final draw colour without changing the stored colour or tint.
 */
#include "engine/ui/graphic.h"

namespace engine {

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color_ * tint_;
    c.a *= groupAlpha;
    return c;
}

}  // namespace engine
