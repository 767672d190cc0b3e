#pragma once
// One ad provider entry of the facade: the provider component, which kind it
// is, and its per-platform settings.

#include <vector>

#include "ads/i_custom_ads.h"
#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

namespace Tovani::Ads {

struct Advertiser {
    // The provider component (an ICustomAds); empty in an authored entry.
    engine::Ref<engine::Component> advertiserScript;
    SupportedAdvertisers advertiser = SupportedAdvertisers::None;
    std::vector<AdvertiserSettings> advertiserSettings;

    Advertiser() = default;
    Advertiser(engine::Component* script, SupportedAdvertisers advertiser,
               std::vector<AdvertiserSettings> settings)
        : advertiserScript(script), advertiser(advertiser), advertiserSettings(std::move(settings)) {}

    // The provider, or null once its component is gone.
    ICustomAds* script() const { return dynamic_cast<ICustomAds*>(advertiserScript.get()); }
};

}  // namespace Tovani::Ads
