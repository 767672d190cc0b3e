/*
 * Answers each ad request inside the call itself: the trace event first, then the callback if one
 * was given.
 */
#include "levelflow/standins/advertisements_standin.h"

#include "platform/engine/core/trace.h"

void Advertisements::ShowInterstitial(std::function<void()> InterstitialClosed,
                                      const std::string& Placement, bool) {
    engine::traceEvent("ad", {{"action", "interstitial"}, {"placement", Placement}});
    if (InterstitialClosed) InterstitialClosed();
}

bool Advertisements::ShowRewardedVideo(std::function<void(bool)> CompleteMethod,
                                       const std::string& Placement) {
    engine::traceEvent("ad", {{"action", "rewarded"}, {"placement", Placement}});
    // The reward is granted although the result is false, so callers must not read false as "no
    // reward".
    if (CompleteMethod) CompleteMethod(true);
    return false;
}
