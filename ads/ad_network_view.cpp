/*
 * Polls the simulated ad network on each update and mirrors its state in two panels, one for a
 * full-screen ad and one for the banner. The network owns the ad's lifetime: the close control
 * only asks it to close the ad, and the next update that finds nothing on screen hides the panel.
 * Texts are rewritten on each update while an ad is up, so the countdown follows the network's
 * clock and no time is kept here.
 */
#include "ads/ad_network_view.h"

#include <cmath>

#include "core/back_obj.h"
#include "platform/engine/assets/assets.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/log.h"
#include "platform/engine/ui/ui_button.h"
#include "platform/engine/ui/ui_text.h"
#include "platform/services/ad_network.h"

namespace Tovani::Ads {
namespace {

// Does nothing when the child or its Text component is absent, so a template may leave out a
// label.
void setText(engine::GameObject& root, const std::string& child, const std::string& text) {
    if (engine::GameObject* label = root.findDescendant(child))
        if (auto* t = label->getComponent<engine::Text>()) t->setText(text);
}

}  // namespace

std::string AdNetworkView::TitleOf(int format) {
    switch (static_cast<services::AdFormat>(format)) {
        case services::AdFormat::Interstitial:
            return "Test ad: interstitial";
        case services::AdFormat::Rewarded:
            return "Test ad: rewarded video";
        case services::AdFormat::AppOpen:
            return "Test ad: app-open";
        case services::AdFormat::Banner:
            return "Test ad: banner";
    }
    return "Test ad";
}

// Returns the held panel, or makes it on first need. A failure sets the caller's flag, so update()
// does not retry and log the same error again and again; the panel and the banner have separate
// flags, so one missing template does not stop the other.
engine::GameObject* AdNetworkView::make(const std::string& path,
                                        engine::Ref<engine::GameObject>& held, bool& failed) {
    if (engine::GameObject* made = held.get()) return made;
    if (failed) return nullptr;
    auto* assets = engine().service<engine::Assets>();
    engine::InstantiateOptions options;
    options.parent = &gameObject();
    engine::GameObject* root = assets ? assets->instantiate(path, options) : nullptr;
    if (!root) {
        // Logged once; the ads go on without being drawn.
        failed = true;
        engine::logError("AdNetworkView: no test ad could be made from " + path);
        return nullptr;
    }
    // Starts hidden, so the full-screen panel appears only after update() has filled in its texts.
    root->setActive(false);
    held.reset(root);
    return root;
}

void AdNetworkView::update() {
    services::AdNetwork* net = engine().service<services::AdNetwork>();
    if (!net) return;

    const auto& shown = net->onScreen();
    // With no ad up, only an existing panel is fetched, so that it can be hidden; the template is
    // not loaded before the first ad.
    engine::GameObject* panel = shown ? make(fullScreenPanel, panel_, panelFailed_) : panel_.get();
    if (panel) {
        if (!wired_) {
            wired_ = true;
            // Its close button and the back key close the ad.
            if (auto* back = panel->getComponentInChildren<BackObj>(true)) {
                // The handler keeps the engine, not this view, and looks the network up when it
                // runs, so a service that is gone by then is skipped.
                engine::Engine* e = &engine();
                back->actionDoOff = [e] {
                    if (auto* n = e->service<services::AdNetwork>()) n->closeAd();
                };
            } else if (engine::GameObject* close = panel->findDescendant("Close Ad")) {
                if (auto* button = close->getComponent<engine::Button>()) {
                    engine::Engine* e = &engine();
                    button->onClick.subscribe([e] {
                        if (auto* n = e->service<services::AdNetwork>()) n->closeAd();
                    });
                }
            }
        }
        if (shown) {
            setText(*panel, "Title", TitleOf(static_cast<int>(shown->format)));
            setText(*panel, "Placement",
                    (shown->format == services::AdFormat::AppOpen ? "Ad unit: " : "Placement: ") +
                        shown->placement);
            const double left = net->secondsLeft();
            std::string countdown;
            if (shown->finished) {
                countdown = shown->format == services::AdFormat::Rewarded &&
                                    !net->settings().closedWithoutReward
                                ? "Reward earned. Close the ad to go on."
                                : "The ad has ended. Close it to go on.";
            } else {
                // Rounded up, so 4.2 seconds left reads 5, and the count reaches 0 only when no
                // time is left.
                countdown = "Ends in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
                if (shown->format == services::AdFormat::Rewarded)
                    countdown += " · closing early earns nothing";
            }
            setText(*panel, "Countdown", countdown);
        }
        if (panel->activeSelf() != shown.has_value()) panel->setActive(shown.has_value());
    }

    const bool bannerUp = net->bannerShowing();
    engine::GameObject* strip =
        bannerUp ? make(bannerPanel, banner_, bannerFailed_) : banner_.get();
    if (strip && strip->activeSelf() != bannerUp) strip->setActive(bannerUp);
}

}  // namespace Tovani::Ads
