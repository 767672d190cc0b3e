#pragma once
// A sprite, or a plain colour when there is none, stretched over the element's
// rectangle. A filled image shows only the part from the left edge up to
// fillAmount of its width (the picture is cut, not squeezed).

#include <memory>

#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/ui_graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };

class Image : public Graphic {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    ImageType type() const { return type_; }
    void setType(ImageType type) { type_ = type; }
    // 0..1 of the width shown when filled.
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }
    // Keeps the sprite's proportions, centred in the rectangle.
    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool on) { preserveAspect_ = on; }

    void appendUi(std::vector<TriangleBatch>& out, const UiDrawContext& context) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

}  // namespace engine
