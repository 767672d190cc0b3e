#pragma once
// The game's one front door for measurement. Every operation builds one named
// event and sends it to the analytics service through CloudServicesManager
// (dropped there until the service is ready); some also send an in-app event
// to the attribution SDK. It keeps the ad-impression counters and the count
// of distinct playing days in the stored preferences. No instance state: all
// operations are static. Main thread only.
//
// When no CloudServicesManager can be had (no engine, or the game is
// quitting) the analytics part of an operation is skipped and the
// attribution part is still sent.

#include <string>

#include "platform/engine/core/object.h"

class AnalyticsManager : public engine::Component {
public:
    // Stored preference keys (integers).
    static constexpr const char* kImpdauInterPassed = "impdau_inter_passed";
    static constexpr const char* kImpdauRewardPassed = "impdau_reward_passed";
    static constexpr const char* kDaysPlayed = "days_played";
    // The last counted date as year * 10000 + month * 100 + day; a value from
    // 1 to 366 is a day of the year stored by an older build.
    static constexpr const char* kLatestDay = "latest_day";

    // Counts today if it was not counted yet and sets "days_playing" to the count.
    static void SetUserPropertyDayPlaying();
    // "level_engage": "Level" = level (integer), "Result" = "Win" or "Lose".
    static void LogEventLevelEngage(int level, int result);
    static void LogEventLevelEngagePassed(int engageWithLevel);
    // The impression counters: +1, stored, then "ImpdauPassed" = the new count
    // to analytics (integer) and attribution (decimal text).
    static void LogEventImpdauInterPassed();
    static void LogEventImpdauRewardPassed();
    static void LogEventLevelStart(int level);
    static void LogEventLevelStart(int level, int current_gold);
    static void LogEventLevelPassed(int level);
    static void LogEventLevelPassed(int level, int time_played);
    static void LogEventLevelFailed(int level);
    static void LogEventLevelFailed(int level, int fail_count);
    static void LogEventClickInterAds();
    static void LogEventClickRewardedVideoAds();
    static void LogEventClickBannerAds();
    static void LogEventClickAOAAds();
    static void LogEventShowInterstitial();
    // "show_interstitial_ads" with "has_ads" ("Yes"/"No"), "internet_available"
    // and "placement"; attribution "show_interstitial_ads".
    static void LogEventShowInterstitial(bool hasAds, const std::string& placement);
    static void LogEventInterstitialAvailable();
    static void LogEventInterstitialFailToShow(const std::string& errormsg);
    static void LogEventShowReward();
    static void LogEventShowReward(bool hasAds, const std::string& placement);
    static void LogEventRewardVideoAvailable();
    static void LogEventRewardVideoFailToShow(const std::string& errormsg);
    static void LogEventRewardAdComplete();

    // "Yes" when the platform reports any network, else "No".
    static std::string HasInternet();
};
