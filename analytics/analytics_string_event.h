/*
 * Fixes the text under which events reach the analytics service, one constant per name. Callers
 * use the constants; the text is what gets recorded, so changing it starts a separate series in
 * the reports.
 */
#pragma once
// Names of the analytics events (and the "days_playing" user property).

struct AnalyticsStringEvent {
    static constexpr const char* level_engage = "level_engage";
    static constexpr const char* level_engage_passed = "level_engage_passed";
    // Goes to attribution too, and has the same text as the counter's preference key.
    static constexpr const char* impdau_inter_passed = "impdau_inter_passed";
    static constexpr const char* impdau_reward_passed = "impdau_reward_passed";
    static constexpr const char* level_start = "level_start";
    static constexpr const char* level_passed = "level_passed";
    static constexpr const char* level_failed = "level_failed";
    static constexpr const char* show_interstitial_ads = "show_interstitial_ads";
    // The sent text differs from the constant's name here, as it does for several others below.
    static constexpr const char* interstitial_ads_available = "ad_inter_load";
    static constexpr const char* interstitial_ads_fail_show = "ad_inter_fail";
    static constexpr const char* ad_click_interstitial = "ad_click_interstitial";
    static constexpr const char* show_rewarded_ads = "show_rewarded_ads";
    static constexpr const char* rewarded_ads_available = "ads_reward_offer";
    static constexpr const char* rewarded_ads_fail_show = "ads_reward_fail";
    static constexpr const char* ad_click_reward = "ad_click_reward";
    static constexpr const char* ad_click_banner = "ad_click_banner";
    static constexpr const char* daysPlaying = "days_playing";
    static constexpr const char* ad_click_AOA = "ad_OnAdDidRecordImpression_aoa";
};
