/*
 * Hands a label's string, rectangle and style to the render list, which does the layout and
 * drawing. Property registration names the same setters that code calls, so the minimum font size
 * also holds for values set by property.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/assets/component_registry.h"
#include "engine/render/render_list.h"

namespace engine {

// The finite test catches infinity, which would pass the comparison. So 0.5, NaN and infinity all
// give 1, while 18 stays 18.
void Text::SetFontSize(float size) { fontSize_ = std::isfinite(size) && size >= 1.0f ? size : 1.0f; }

TextStyle Text::Style(float pixelsPerUnit) const {
    TextStyle s;
    s.fontSize = fontSize_;
    s.pixelsPerUnit = pixelsPerUnit;
    s.style = bold_ ? FontStyle::Bold : FontStyle::Regular;
    s.anchor = alignment_;
    s.wrap = wrap_;
    s.lineSpacing = lineSpacing_;
    return s;
}

void Text::Draw(const UiDrawContext& context, RenderList& list) const {
    if (text_.empty()) return;
    // Visibility is judged on the final colour, after the context's opacity is applied.
    Color c = DrawColor(context.alpha);
    if (c.a <= 0.0f) return;
    list.DrawText(context.toTarget, context.rect, text_, Style(context.pixelsPerUnit), c, context.layer);
}

REGISTER_COMPONENT(Text)
    .Property("text", &Text::text, &Text::SetText)
    .Property("color", &Text::color, &Text::SetColor)
    .Property("fontSize", &Text::fontSize, &Text::SetFontSize)
    .Property("alignment", &Text::alignment, &Text::SetAlignment)
    .Property("bold", &Text::bold, &Text::SetBold)
    .Property("wrap", &Text::wrap, &Text::SetWrap)
    .Property("lineSpacing", &Text::lineSpacing, &Text::SetLineSpacing)
    .Property("raycastTarget", &Text::raycastTarget, &Text::SetRaycastTarget);

}  // namespace engine
