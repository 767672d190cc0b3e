#include "platform/services/service_settings.h"

#include <nlohmann/json.hpp>

namespace services {

std::optional<ServiceSettings> readServiceSettings(const nlohmann::json& object,
                                                   const std::string& source, std::string& error) {
    ServiceSettings out;
    if (!object.is_object()) {
        error = source + ": the service settings must be a JSON object";
        return std::nullopt;
    }
    auto fail = [&](const std::string& member, const std::string& why) {
        error = source + ": \"" + member + "\" " + why;
        return std::nullopt;
    };
    for (const auto& [key, value] : object.items()) {
        std::string* text = nullptr;
        double* seconds = nullptr;
        if (key == "remoteConfigUrl") text = &out.remoteConfigUrl;
        else if (key == "levelOrderUrl") text = &out.levelOrderUrl;
        else if (key == "levelTextsUrl") text = &out.levelTextsUrl;
        else if (key == "connectivityCheckUrl") text = &out.connectivityCheckUrl;
        else if (key == "defaultAppOpenAdUnit") text = &out.defaultAppOpenAdUnit;
        else if (key == "connectTimeoutSeconds") seconds = &out.web.connectTimeoutSeconds;
        else if (key == "totalTimeoutSeconds") seconds = &out.web.totalTimeoutSeconds;
        else if (key == "minimumFetchIntervalSeconds")
            seconds = &out.remoteConfigFetch.minimumFetchIntervalSeconds;
        else if (key == "defaultCacheAgeSeconds") seconds = &out.remoteConfigFetch.defaultCacheAgeSeconds;
        else if (key == "maxBodyBytes") {
            if (!value.is_number_integer() || value.get<long long>() < 1) {
                return fail(key, "must be a whole number of bytes, 1 or more");
            }
            out.web.maxBodyBytes = static_cast<std::size_t>(value.get<long long>());
            continue;
        } else {
            return fail(key, "is not a known service setting");
        }
        if (text) {
            if (!value.is_string()) return fail(key, "must be a text");
            *text = value.get<std::string>();
            continue;
        }
        if (!value.is_number()) return fail(key, "must be a number of seconds");
        double v = value.get<double>();
        bool timeout = seconds == &out.web.connectTimeoutSeconds ||
                       seconds == &out.web.totalTimeoutSeconds;
        // Time-outs of zero would fail every request; the fetch intervals may be 0 (off).
        if (timeout ? !(v > 0 && v <= 3600) : !(v >= 0 && v <= 30 * 24 * 3600)) {
            return fail(key, timeout ? "must be above 0 and at most 3600 seconds"
                                     : "must be from 0 to 2592000 seconds");
        }
        *seconds = v;
    }
    return out;
}

}  // namespace services
