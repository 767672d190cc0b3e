/*
 * Toggles one overlay that the first show builds; hiding before then finds obj empty and does
 * nothing.
 */
#include "ads/loading_ads_canvas.h"

#include "ads/overlay_template.h"

void LoadingAdsCanvas::ShowLoading() {
    if (engine::GameObject* overlay = overlayFromTemplate(*this, prefab, obj, reported_))
        overlay->setActive(true);
}

void LoadingAdsCanvas::HideLoading() {
    if (engine::GameObject* overlay = obj.get()) overlay->setActive(false);
}
