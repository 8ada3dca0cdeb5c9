// ui/text: a label: a UTF-8 string drawn in the element's rectangle with a size, colour,
// alignment and weight. Font files and glyphs are the renderer's. Main thread only.
#pragma once

#include <string>

#include "engine/render/font.h"
#include "engine/render/text_layout.h"
#include "engine/ui/graphic.h"

namespace engine {

class Text : public Graphic {
    FF_COMPONENT(Text)
public:
    // Labels take no pointer hits unless asked, so they never shadow the control under them.
    Text() : Graphic(false) { SetColor(Color::Black()); }

    const std::string& text() const { return text_; }
    void SetText(std::string utf8) { text_ = std::move(utf8); }
    // Em size in canvas units; values below 1 are raised to 1.
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    bool bold() const { return bold_; }
    void SetBold(bool b) { bold_ = b; }
    // Lines wider than the rectangle break; otherwise they run past it.
    bool wrap() const { return wrap_; }
    void SetWrap(bool w) { wrap_ = w; }
    float lineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float s) { lineSpacing_ = s; }

    TextStyle Style(float pixelsPerUnit) const;
    void Draw(const UiDrawContext& context, RenderList& list) const override;

private:
    std::string text_;
    float fontSize_ = 24.0f;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool bold_ = false;
    bool wrap_ = true;
    float lineSpacing_ = 1.0f;
};

}  // namespace engine
