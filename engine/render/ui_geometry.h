// render/ui_geometry: UI quads (with horizontal, vertical and radial fill) and text glyphs as
// dynamic geometry, transformed by each element's world matrix on the CPU.
#pragma once

#include "engine/render/draw_plan.h"
#include "engine/render/glyph_atlas.h"
#include "engine/render/render_list.h"

namespace engine {

// uv: the texture area the quad's full rect maps to (y up; the renderer uploads images bottom
// row first). A fill trims the rect and the uv together.
void BuildUiQuad(const UiQuad& quad, const RectF& uv, DynamicGeometry& out);
// Glyphs of a laid-out text; the atlas rasterises any glyph it has not seen.
void BuildTextGlyphs(const TextLayout& layout, const TextDraw& text, GlyphAtlas& atlas, DynamicGeometry& out);

}  // namespace engine
