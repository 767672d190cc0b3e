#pragma once
// Shows what the simulated ad network has on screen: a full-screen test ad
// ("Test ad: interstitial", "Test ad: rewarded video", "Test ad: app-open")
// with its placement, a countdown and a close button (the back key closes it
// too), and the test banner, a
// labelled strip at the bottom of the picture while a banner is loaded. Both
// are made once from their templates, as children of this object (so they
// live as long as the ads do), and then only switched on and off.

#include <string>

#include "platform/engine/core/handle.h"
#include "platform/engine/core/object.h"

namespace Tovani::Ads {

class AdNetworkView : public engine::Component {
public:
    // Resource paths of the two templates.
    std::string fullScreenPanel = "UI/Ads/Test Ad";
    std::string bannerPanel = "UI/Ads/Test Banner";

    // The title a full-screen ad of that format carries.
    static std::string TitleOf(int format);

    std::string typeName() const override { return "AdNetworkView"; }

protected:
    void update() override;

private:
    engine::GameObject* make(const std::string& path, engine::Ref<engine::GameObject>& held,
                             bool& failed);
    engine::Ref<engine::GameObject> panel_;
    engine::Ref<engine::GameObject> banner_;
    bool panelFailed_ = false;
    bool bannerFailed_ = false;
    bool wired_ = false;
};

}  // namespace Tovani::Ads
