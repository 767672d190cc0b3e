/*
 * Turns the image into one quad: the rectangle is fitted to the sprite's proportions, cut for a
 * fill, then mapped to the screen. The fit comes before the cut, so fillAmount is a share of the
 * fitted picture.
 */
#include "platform/engine/ui/ui_image.h"

#include "platform/engine/render/sprite_renderer.h"
#include "platform/engine/ui/ui_rect_transform.h"

namespace engine {

void Image::appendUi(std::vector<TriangleBatch>& out, const UiDrawContext& context) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect(context.screenSize);
    Rect uv{0, 0, 1, 1};
    if (sprite_) {
        if (sprite_->rect().empty()) return;
        uv = sprite_->uvRect();
        if (preserveAspect_) {
            float aspect = static_cast<float>(sprite_->rect().width) / static_cast<float>(sprite_->rect().height);
            // A square sprite in a 200 by 100 rectangle: 2 > 1, so the width becomes 100 and x
            // moves by 50.
            if (r.width / std::max(r.height, 1e-6f) > aspect) {
                float w = r.height * aspect;
                r = {r.x + (r.width - w) / 2, r.y, w, r.height};
            } else {
                float h = r.width / aspect;
                r = {r.x, r.y + (r.height - h) / 2, r.width, h};
            }
        }
    }
    if (type_ == ImageType::Filled) {
        if (fillAmount_ <= 0) return;
        // The same factor on rectangle and uv keeps the picture's scale.
        r.width *= fillAmount_;
        uv.width *= fillAmount_;
    }
    TriangleBatch b{sprite_ ? sprite_->texture() : nullptr, {}};
    appendQuad(b, rt->localToScreen(context.screenSize), r, uv, color() * context.tint);
    out.push_back(std::move(b));
}

}  // namespace engine
