#pragma once
// Run settings of the outside services: addresses and time-outs. Every address
// defaults to empty, which means "no server": requests to it fail at once and
// the game takes its offline path.

#include <optional>
#include <string>

#include "platform/engine/prefs/settings.h"
#include "platform/services/calendar.h"
#include "platform/services/event_upload.h"
#include "platform/services/network_reachability.h"
#include "platform/services/remote_config_service.h"
#include "platform/services/web_request.h"

namespace services {

struct ServiceSettings {
    // Time-outs and the body cap of every web request.
    WebRequestSettings web;
    // The remote configuration: address of its JSON object and fetch throttling.
    std::string remoteConfigUrl;
    FetchSettings remoteConfigFetch;
    // The level-order text the game manager can download.
    std::string levelOrderUrl;
    // Spreadsheet export of the level-text table (authoring aid).
    std::string levelTextsUrl;
    // An always-available page the connection checks ask; empty, they trust
    // the operating system's network state instead.
    std::string connectivityCheckUrl;
    // Where the network state comes from: the operating system, or forced.
    NetworkMode network = NetworkMode::System;
    // The build's app-open ad unit: the remote default of the "aoa_id_tier_*" keys.
    std::string defaultAppOpenAdUnit;
    // Analytics: the server, the queue's bounds, sending and the local record.
    AnalyticsUploadSettings analytics;
    // The local date a headless run reads, so that what is stored from it repeats.
    LocalDate headlessDate;

    RemoteConfigSettings remoteConfig() const { return {remoteConfigUrl, remoteConfigFetch, web}; }
};

// Declares the keys of ServiceSettings in `settings`, with the defaults above:
// "remoteConfigUrl", "remoteConfigMinimumFetchIntervalSeconds",
// "remoteConfigCacheAgeSeconds", "levelOrderUrl", "levelTextsUrl",
// "connectivityCheckUrl", "network", "defaultAppOpenAdUnit", "webConnectTimeoutSeconds",
// "webTotalTimeoutSeconds", "webMaxBodyBytes", the "analytics…" keys of
// AnalyticsUploadSettings and "headlessDate". Call before a settings file is loaded.
void declareServiceSettings(engine::Settings& settings);

// The declared values; one out of range (a time-out of 0, a fractional byte
// count, an address that is no http(s) address …) sets `error`, naming the
// key, and gives nullopt.
std::optional<ServiceSettings> readServiceSettings(const engine::Settings& settings,
                                                   std::string& error);

}  // namespace services
