#pragma once
// The overlay that covers the screen between an interstitial request and the
// ad itself.

#include <string>

#include "core/tovani_singleton.h"
#include "platform/engine/core/handle.h"

class LoadingAdsCanvas : public Tovani::Singleton<LoadingAdsCanvas> {
public:
    // Resource path of the overlay's template.
    std::string prefab;
    // The overlay, made on first use.
    engine::Ref<engine::GameObject> obj;

    void ShowLoading();
    void HideLoading();

    std::string typeName() const override { return "LoadingAdsCanvas"; }

private:
    bool reported_ = false;
};
