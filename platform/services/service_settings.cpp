#include "platform/services/service_settings.h"

#include <cmath>

namespace services {
namespace {

constexpr double kMaxTimeoutSeconds = 3600;
constexpr double kMaxIntervalSeconds = 30 * 24 * 3600;

}  // namespace

void declareServiceSettings(engine::Settings& settings) {
    ServiceSettings d;
    settings.declare(
        "remoteConfigUrl", d.remoteConfigUrl,
        "address of the remote configuration (a JSON object of key to value); empty: offline");
    settings.declare(
        "remoteConfigMinimumFetchIntervalSeconds", d.remoteConfigFetch.minimumFetchIntervalSeconds,
        "seconds between two remote configuration fetches; sooner ones are throttled (0: off)");
    settings.declare("remoteConfigCacheAgeSeconds", d.remoteConfigFetch.defaultCacheAgeSeconds,
                     "age in seconds up to which fetched configuration values are reused");
    settings.declare("levelOrderUrl", d.levelOrderUrl,
                     "address of the level-order text; empty: none");
    settings.declare("levelTextsUrl", d.levelTextsUrl,
                     "spreadsheet export of the level texts (authoring); empty: none");
    settings.declare("connectivityCheckUrl", d.connectivityCheckUrl,
                     "an always-available page used to check the connection; empty: none");
    settings.declare("defaultAppOpenAdUnit", d.defaultAppOpenAdUnit,
                     "the build's app-open ad unit, default of the remote aoa_id_tier keys");
    settings.declare("webConnectTimeoutSeconds", d.web.connectTimeoutSeconds,
                     "seconds a web request may take to connect");
    settings.declare("webTotalTimeoutSeconds", d.web.totalTimeoutSeconds,
                     "seconds a web request may take in all");
    settings.declare("webMaxBodyBytes", static_cast<double>(d.web.maxBodyBytes),
                     "largest answer a web request accepts, in bytes");
}

std::optional<ServiceSettings> readServiceSettings(const engine::Settings& settings,
                                                   std::string& error) {
    ServiceSettings out;
    auto fail = [&](const char* key, const std::string& why) {
        error = std::string("setting \"") + key + "\" " + why;
        return std::nullopt;
    };
    out.remoteConfigUrl = settings.getString("remoteConfigUrl");
    out.levelOrderUrl = settings.getString("levelOrderUrl");
    out.levelTextsUrl = settings.getString("levelTextsUrl");
    out.connectivityCheckUrl = settings.getString("connectivityCheckUrl");
    out.defaultAppOpenAdUnit = settings.getString("defaultAppOpenAdUnit");

    // Time-outs of zero would fail every request; the fetch intervals may be 0 (off).
    const std::pair<const char*, double*> timeouts[] = {
        {"webConnectTimeoutSeconds", &out.web.connectTimeoutSeconds},
        {"webTotalTimeoutSeconds", &out.web.totalTimeoutSeconds},
    };
    for (const auto& [key, target] : timeouts) {
        double v = settings.getNumber(key);
        if (!(v > 0 && v <= kMaxTimeoutSeconds))
            return fail(key, "must be above 0 and at most 3600 seconds");
        *target = v;
    }
    const std::pair<const char*, double*> intervals[] = {
        {"remoteConfigMinimumFetchIntervalSeconds",
         &out.remoteConfigFetch.minimumFetchIntervalSeconds},
        {"remoteConfigCacheAgeSeconds", &out.remoteConfigFetch.defaultCacheAgeSeconds},
    };
    for (const auto& [key, target] : intervals) {
        double v = settings.getNumber(key);
        if (!(v >= 0 && v <= kMaxIntervalSeconds))
            return fail(key, "must be from 0 to 2592000 seconds");
        *target = v;
    }
    double bytes = settings.getNumber("webMaxBodyBytes");
    if (!(bytes >= 1 && bytes <= 1e9) || std::floor(bytes) != bytes) {
        return fail("webMaxBodyBytes", "must be a whole number of bytes from 1 to 1000000000");
    }
    out.web.maxBodyBytes = static_cast<std::size_t>(bytes);
    return out;
}

}  // namespace services
