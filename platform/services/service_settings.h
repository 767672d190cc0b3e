#pragma once
// Run settings of the outside services: addresses and time-outs. Every address
// defaults to empty, which means "no server": requests to it fail at once and
// the game takes its offline path.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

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
    // An always-available page the level manager asks to check the connection.
    std::string connectivityCheckUrl;
    // The app-open ad unit registered as the remote default of its keys.
    std::string defaultAppOpenAdUnit;

    RemoteConfigSettings remoteConfig() const { return {remoteConfigUrl, remoteConfigFetch, web}; }
};

// Reads settings from a JSON object whose members are named as the fields
// above (the timing members are "connectTimeoutSeconds", "totalTimeoutSeconds",
// "maxBodyBytes", "minimumFetchIntervalSeconds", "defaultCacheAgeSeconds").
// Members left out keep their defaults; an unknown member, a wrong type or a
// value out of range sets `error` (naming `source` and the member) and gives nullopt.
std::optional<ServiceSettings> readServiceSettings(const nlohmann::json& object,
                                                   const std::string& source, std::string& error);

}  // namespace services
