#pragma once
// A text in the element's rectangle: font size in canvas units, a colour, an
// alignment, words wrapped at the rectangle's width (or running over it), and
// the rich-text tags of rich_text.h shown as styles when richText is on.

#include <string>

#include "platform/engine/render/text_layout.h"
#include "platform/engine/ui/ui_graphic.h"

namespace engine {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // Canvas units.
    float fontSize() const { return fontSize_; }
    void setFontSize(float size) { fontSize_ = size; }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { alignment_ = a; }
    // Off: lines run past the right edge instead of wrapping.
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }
    bool richText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    // Extra space between lines, as a fraction of a line.
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float s) { lineSpacing_ = s; }

    // The styled runs the text shows.
    std::vector<TextRun> runs() const;

    void appendUi(std::vector<TriangleBatch>& out, const UiDrawContext& context) const override;

private:
    std::string text_;
    float fontSize_ = 40;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    bool richText_ = true;
    float lineSpacing_ = 0;
};

}  // namespace engine
