#pragma once
// Names of the attribution SDK's in-app events. Only "af_inters_api_called",
// "af_rewarded_api_called" and "af_rewarded_ad_completed" are sent; the
// others are part of the vocabulary but nothing sends them.

struct AttributionStringEvent {
    static constexpr const char* af_inters_api_called = "af_inters_api_called";
    static constexpr const char* af_inters_ad_eligible = "af_inters_ad_eligible";
    static constexpr const char* af_inters_displayed = "af_inters_displayed";
    static constexpr const char* af_rewarded_ad_eligible = "af_rewarded_ad_eligible";
    static constexpr const char* af_rewarded_api_called = "af_rewarded_api_called";
    static constexpr const char* af_rewarded_ad_displayed = "af_rewarded_ad_displayed";
    static constexpr const char* af_rewarded_ad_completed = "af_rewarded_ad_completed";
};
