#include "platform/engine/ui/ui_text.h"

#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_canvas.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

std::vector<TextRun> Text::runs() const {
    if (richText_) return parseRichText(text_, color(), fontSize_);
    if (text_.empty()) return {};
    return {TextRun{text_, color(), fontSize_}};
}

void Text::appendUi(std::vector<TriangleBatch>& out, const UiDrawContext& context) const {
    RectTransform* rt = rectTransform();
    if (!rt || text_.empty()) return;
    Affine2 m = rt->localToScreen(context.screenSize);
    // Lay out in screen pixels so that glyphs are drawn at the size they show;
    // the scale is the length of the transformed x axis.
    float scale = std::max(Vec2{m.a, m.b}.length(), 1e-6f);
    Rect local = rt->rect(context.screenSize);
    Rect box{0, 0, local.width * scale, local.height * scale};
    TextLayoutOptions options{alignment_, wrap_, scale, lineSpacing_};
    Affine2 boxToScreen = m * Affine2{1 / scale, 0, 0, 1 / scale, local.x, local.y};
    for (const PlacedText& p : layoutText(runs(), box, options, context.text)) {
        TriangleBatch b{p.texture, {}};
        appendQuad(b, boxToScreen, p.rect, {0, 0, 1, 1}, p.color * context.tint);
        out.push_back(std::move(b));
    }
}

}  // namespace engine
