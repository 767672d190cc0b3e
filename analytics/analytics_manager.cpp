/*
 * Turns game happenings into named events with parameters and hands them to two independent
 * channels: the local send() helpers go through CloudServicesManager, while attribution events go
 * straight to the analytics functions. Counters are written to the preferences before anything is
 * sent, so a dropped event does not lose a count. The public methods are thin: impression() serves
 * both ad counters and showEvent() both ad kinds, and the day count runs when CloudServicesManager
 * has become ready.
 */
#include "analytics/analytics_manager.h"

#include <string>
#include <vector>

#include "analytics/analytics_events.h"
#include "analytics/analytics_string_event.h"
#include "analytics/attribution_string_event.h"
#include "analytics/cloud_services_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/prefs/prefs.h"
#include "platform/services/calendar.h"
#include "platform/services/network_reachability.h"

namespace {

using Parameters = std::vector<services::AnalyticsParameter>;

// The back end, or null while the game quits (nothing is made then).
CloudServicesManager* cloud() {
    engine::Engine* e = engine::Engine::current();
    // Checked before Instance() is asked, so a late event during shutdown is dropped instead of
    // reaching for the manager.
    if (!e || e->isQuitting() || !e->isPlaying()) return nullptr;
    return CloudServicesManager::Instance();
}

void send(const char* event, const Parameters& parameters) {
    if (auto* c = cloud()) c->LogAnalyticsEvent(event, parameters);
}

// An event without parameters takes the manager's own overload, which drops it silently before the
// service is ready; the overload with parameters logs the drop.
void send(const char* event) {
    if (auto* c = cloud()) c->LogAnalyticsEvent(event);
}

services::LocalDate today() {
    engine::Engine* e = engine::Engine::current();
    if (auto* calendar = e ? e->service<services::Calendar>() : nullptr) return calendar->today();
    return services::SystemCalendar().today();
}

// Whether `latest` (as stored under "latest_day") names `date`.
bool sameDay(int latest, const services::LocalDate& date) {
    // An older build kept only the day of the year; trust it for that day.
    if (latest >= 1 && latest <= 366) return latest == date.dayOfYear();
    // The two formats cannot be confused: the smallest stamp, for year 1, month 1, day 1, is
    // 10101, far above 366. The -1 used when nothing is stored matches neither, so a first run
    // counts as a new day.
    return latest == date.stamp();
}

void impression(const char* key, const char* event) {
    auto& prefs = engine::preferences();
    // With 4 stored, 5 is written back and sent, as a number to analytics and as text to
    // attribution.
    int n = prefs.getInt(key, 0) + 1;
    prefs.setInt(key, n);
    send(event, {{"ImpdauPassed", static_cast<std::int64_t>(n)}});
    analytics::sendAttributionEvent(event, {{"ImpdauPassed", std::to_string(n)}});
}

void showEvent(const char* event, bool hasAds, const std::string& placement) {
    send(event, {{"has_ads", hasAds ? "Yes" : "No"},
                 {"internet_available", AnalyticsManager::HasInternet()},
                 {"placement", placement}});
    // Attribution gets the bare event name, without the three parameters.
    analytics::sendAttributionEvent(event);
}

}  // namespace

void AnalyticsManager::SetUserPropertyDayPlaying() {
    auto& prefs = engine::preferences();
    const int days = prefs.getInt(kDaysPlayed, 0);
    const int latest = prefs.getInt(kLatestDay, -1);
    const services::LocalDate date = today();
    // A stored 65 on the 65th day of the year leaves the count alone but is replaced by the stamp;
    // kept as 65, it would match again on that day next year. The property is not sent again on a
    // day already counted.
    if (sameDay(latest, date)) {
        // An older build's day of the year becomes a whole date from now on.
        if (latest != date.stamp()) prefs.setInt(kLatestDay, date.stamp());
        return;
    }
    prefs.setInt(kDaysPlayed, days + 1);
    prefs.setInt(kLatestDay, date.stamp());
    if (auto* c = cloud()) c->SetUserProperty(AnalyticsStringEvent::daysPlaying, std::to_string(days + 1));
}

void AnalyticsManager::LogEventLevelEngage(int level, int result) {
    // Any result other than 0, negative ones included, is a win. The level goes as an integer
    // here, but as text in the start, passed and failed events.
    send(AnalyticsStringEvent::level_engage,
         {{"Level", static_cast<std::int64_t>(level)}, {"Result", result != 0 ? "Win" : "Lose"}});
}

void AnalyticsManager::LogEventLevelEngagePassed(int engageWithLevel) {
    send(AnalyticsStringEvent::level_engage_passed,
         {{"EngageWithLevel", static_cast<std::int64_t>(engageWithLevel)}});
}

void AnalyticsManager::LogEventImpdauInterPassed() {
    impression(kImpdauInterPassed, AnalyticsStringEvent::impdau_inter_passed);
}

void AnalyticsManager::LogEventImpdauRewardPassed() {
    impression(kImpdauRewardPassed, AnalyticsStringEvent::impdau_reward_passed);
}

void AnalyticsManager::LogEventLevelStart(int level) {
    send(AnalyticsStringEvent::level_start, {{"Level", std::to_string(level)}});
}

// The parameter is "level" here but "Level" in the one-argument version, under the same event
// name; the passed and failed pairs differ in the same way, so queries must read both.
void AnalyticsManager::LogEventLevelStart(int level, int current_gold) {
    send(AnalyticsStringEvent::level_start,
         {{"level", std::to_string(level)}, {"current_gold", std::to_string(current_gold)}});
}

void AnalyticsManager::LogEventLevelPassed(int level) {
    send(AnalyticsStringEvent::level_passed, {{"Level", std::to_string(level)}});
    // level_reach holds the level passed last, not the highest: passing 3 after 10 sets it to 3.
    if (auto* c = cloud()) c->SetUserProperty("level_reach", std::to_string(level));
}

void AnalyticsManager::LogEventLevelPassed(int level, int time_played) {
    send(AnalyticsStringEvent::level_passed,
         {{"level", std::to_string(level)}, {"time_played", std::to_string(time_played)}});
    if (auto* c = cloud()) c->SetUserProperty("level_reach", std::to_string(level));
}

void AnalyticsManager::LogEventLevelFailed(int level) {
    send(AnalyticsStringEvent::level_failed, {{"Level", std::to_string(level)}});
}

void AnalyticsManager::LogEventLevelFailed(int level, int fail_count) {
    send(AnalyticsStringEvent::level_failed,
         {{"level", std::to_string(level)}, {"fail_count", std::to_string(fail_count)}});
}

void AnalyticsManager::LogEventClickInterAds() {
    send(AnalyticsStringEvent::ad_click_interstitial);
}

void AnalyticsManager::LogEventClickRewardedVideoAds() {
    send(AnalyticsStringEvent::ad_click_reward);
}

void AnalyticsManager::LogEventClickBannerAds() {
    send(AnalyticsStringEvent::ad_click_banner);
}

void AnalyticsManager::LogEventClickAOAAds() {
    send(AnalyticsStringEvent::ad_click_AOA);
}

void AnalyticsManager::LogEventShowInterstitial() {
    LogEventShowInterstitial(true, "");
}

void AnalyticsManager::LogEventShowInterstitial(bool hasAds, const std::string& placement) {
    showEvent(AnalyticsStringEvent::show_interstitial_ads, hasAds, placement);
}

void AnalyticsManager::LogEventInterstitialAvailable() {
    send(AnalyticsStringEvent::interstitial_ads_available);
    analytics::sendAttributionEvent(AttributionStringEvent::af_inters_api_called);
}

void AnalyticsManager::LogEventInterstitialFailToShow(const std::string& errormsg) {
    send(AnalyticsStringEvent::interstitial_ads_fail_show, {{"errormsg", errormsg}});
}

void AnalyticsManager::LogEventShowReward() {
    LogEventShowReward(true, "");
}

void AnalyticsManager::LogEventShowReward(bool hasAds, const std::string& placement) {
    showEvent(AnalyticsStringEvent::show_rewarded_ads, hasAds, placement);
}

void AnalyticsManager::LogEventRewardVideoAvailable() {
    send(AnalyticsStringEvent::rewarded_ads_available);
    analytics::sendAttributionEvent(AttributionStringEvent::af_rewarded_api_called);
}

void AnalyticsManager::LogEventRewardVideoFailToShow(const std::string& errormsg) {
    send(AnalyticsStringEvent::rewarded_ads_fail_show, {{"errormsg", errormsg}});
}

void AnalyticsManager::LogEventRewardAdComplete() {
    // Goes to attribution alone, so the readiness of CloudServicesManager does not matter.
    analytics::sendAttributionEvent(AttributionStringEvent::af_rewarded_ad_completed);
}

std::string AnalyticsManager::HasInternet() {
    engine::Engine* e = engine::Engine::current();
    auto* reachability = e ? e->service<services::NetworkReachability>() : nullptr;
    // "No" also covers a missing engine or reachability service.
    return reachability && reachability->reachable() ? "Yes" : "No";
}
