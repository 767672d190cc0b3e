/*
 * Swaps pictures and visibility on the hint button; a missing rect, or one without an Image, is
 * skipped.
 */
#include "levelflow/hint_button.h"

#include "platform/engine/ui/ui_image.h"

namespace {

void setPicture(const engine::Ref<engine::RectTransform>& rect,
                const std::shared_ptr<engine::Sprite>& sprite) {
    engine::RectTransform* r = rect.get();
    if (!r) return;
    if (auto* image = r->getComponent<engine::Image>()) image->setSprite(sprite);
}

}  // namespace

void HintButton::ChangeState(bool isFree) {
    // Only the badge's object is switched; the hint icon stays as it is.
    if (engine::RectTransform* badge = ads.get()) badge->gameObject().setActive(!isFree);
}

void HintButton::SwitchIcon(bool isSwitch) {
    setPicture(ads, isSwitch ? spriteHint : spriteAds);
    setPicture(hint, isSwitch ? spriteAds : spriteHint);
}
