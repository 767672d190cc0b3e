#pragma once
// The banner as the loading screens see it: a request to show one and whether
// one is up. The ads facade provides it as the engine's BannerAds service
// (engine.setService<BannerAds>); until it does, a stand-in serves that shows
// nothing, records each request as a trace event of kind "ad" (action
// "banner") and reports no banner on screen.

class BannerAds {
public:
    virtual ~BannerAds() = default;
    // Puts a bottom banner up unless one is already on screen.
    virtual void ShowBannerIfAvailable() = 0;
    virtual bool IsBannerOnScreen() const = 0;
};

// The current engine's BannerAds service, else the stand-in.
BannerAds& bannerAds();
