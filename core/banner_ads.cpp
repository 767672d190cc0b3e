#include "core/banner_ads.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/trace.h"

namespace {

class NoBannerAds final : public BannerAds {
public:
    void ShowBannerIfAvailable() override { engine::traceEvent("ad", {{"action", "banner"}}); }
    bool IsBannerOnScreen() const override { return false; }
};

}  // namespace

BannerAds& bannerAds() {
    if (engine::Engine* e = engine::Engine::current()) {
        if (auto* ads = e->service<BannerAds>()) return *ads;
    }
    // Made on first use and kept for the whole process; it holds no state.
    static NoBannerAds standIn;
    return standIn;
}
