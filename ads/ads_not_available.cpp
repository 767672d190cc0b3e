/*
 * Shows a notice made from a template and arms an unscaled delayed call that hides it again.
 */
#include "ads/ads_not_available.h"

#include "ads/overlay_template.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"

void AdsNotAvailable::Show() {
    engine::GameObject* notice = overlayFromTemplate(*this, prefab, obj, reported_);
    if (!notice) return;
    notice->setActive(true);
    engine::log("AdsNotAvailable: no ad to show, the notice is up");
    auto& tweens = engine::Tweens::of(engine());
    // Without this, a second Show() 0.6 s into a 1 s wait would be hidden 0.4 s later by the first
    // call's timer.
    tweens.kill(timer);
    engine::Ref<AdsNotAvailable> self(this);
    timer = tweens
                .delayedCall(*this, timeDuration,
                             [self] {
                                 if (AdsNotAvailable* a = self.get()) a->Hide();
                             })
                .unscaled()
                .id();
}

void AdsNotAvailable::Hide() {
    if (engine::GameObject* notice = obj.get()) notice->setActive(false);
}
