/*
 * Moves the services' run settings between typed structs and the engine's key-value settings in
 * two passes. The first registers the keys, mostly with defaults taken from a default-constructed
 * struct, and the second reads them back into a fresh struct and checks them. Reading stops at the
 * first value that breaks a rule, so the error names one key and no half-filled struct gets out.
 * The keys are spelled out in both passes, so a new or renamed key has to change in both. Rules
 * that tie two values together run after both have passed their own checks.
 */
#include "platform/services/service_settings.h"

#include <cmath>
#include <cstdio>

namespace services {
namespace {

// The error texts below spell these bounds out as 3600 and 2592000 (30 * 24 * 3600), so bound and
// text have to change together.
constexpr double kMaxTimeoutSeconds = 3600;
constexpr double kMaxIntervalSeconds = 30 * 24 * 3600;

}  // namespace

void declareServiceSettings(engine::Settings& settings) {
    // The defaults come from the member initialisers of this object, so changing one in the struct
    // also changes what is declared here. Only "network" and "headlessDate" are written as
    // literals below.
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
                     "an always-available page used to check the connection; empty: the "
                     "operating system's network state decides");
    // Declared as text because the reader turns it into a mode with parseNetworkMode. The literal
    // has to be a word which that function accepts, or a run that sets nothing would be refused.
    settings.declare("network", "system",
                     "where the game learns whether it is online: \"system\" (the operating "
                     "system's interfaces and routes), \"online\" or \"offline\" (forced); "
                     "headless runs: \"online\" unless set here");
    settings.declare("defaultAppOpenAdUnit", d.defaultAppOpenAdUnit,
                     "the build's app-open ad unit, default of the remote aoa_id_tier keys");
    settings.declare("webConnectTimeoutSeconds", d.web.connectTimeoutSeconds,
                     "seconds a web request may take to connect");
    settings.declare("webTotalTimeoutSeconds", d.web.totalTimeoutSeconds,
                     "seconds a web request may take in all");
    // Sizes and counts are declared as doubles because the reader fetches them with getNumber and
    // checks them as doubles. A double holds whole numbers exactly up to 2^53, so a default such
    // as 1048576 bytes loses nothing.
    settings.declare("webMaxBodyBytes", static_cast<double>(d.web.maxBodyBytes),
                     "largest answer a web request accepts, in bytes");

    const AnalyticsUploadSettings& a = d.analytics;
    settings.declare("analyticsUrl", a.url,
                     "batch endpoint of the analytics server (PostHog batch format); "
                     "empty: events stay in the local queue");
    settings.declare("analyticsProjectKey", a.projectKey,
                     "project key of the analytics server, sent with every batch");
    settings.declare("analyticsQueueMaxEvents", static_cast<double>(a.queue.maxEvents),
                     "events the local queue keeps at most; beyond it the oldest are dropped");
    settings.declare("analyticsQueueMaxBytes", static_cast<double>(a.queue.maxBytes),
                     "bytes of events the local queue keeps at most; beyond it the oldest are dropped");
    settings.declare("analyticsBatchMaxEvents", static_cast<double>(a.batchMaxEvents),
                     "events sent in one request at most");
    settings.declare("analyticsSendIntervalSeconds", a.sendIntervalSeconds,
                     "seconds between two sends while less than a batch waits");
    settings.declare("analyticsRetryMinSeconds", a.retryMinSeconds,
                     "back-off after the first failed send, in seconds (doubles per failure)");
    settings.declare("analyticsRetryMaxSeconds", a.retryMaxSeconds,
                     "longest back-off between two failed sends, in seconds");
    settings.declare("analyticsFlushTimeoutSeconds", a.flushTimeoutSeconds,
                     "seconds the send made when the game pauses or quits may take");
    settings.declare("analyticsDebugRecord", a.debugRecord,
                     "also write every analytics call to analytics_events.jsonl in the data folder");
    settings.declare("analyticsDebugRecordMaxBytes", static_cast<double>(a.debugRecordMaxBytes),
                     "size at which analytics_events.jsonl is moved to analytics_events.jsonl.1");
    // This literal must itself pass parseLocalDate, since the reader checks the date even when
    // nobody has changed it.
    settings.declare("headlessDate", "2026-01-01",
                     "local date (YYYY-MM-DD) that headless runs read as today");
}

std::optional<ServiceSettings> readServiceSettings(const engine::Settings& settings,
                                                   std::string& error) {
    ServiceSettings out;
    // Returns std::nullopt, which converts to the function's optional result, so a check can set
    // the error and leave in one statement. The key goes in front of the reason, as in: setting
    // "webMaxBodyBytes" must be a whole number of bytes.
    auto fail = [&](const char* key, const std::string& why) {
        error = std::string("setting \"") + key + "\" " + why;
        return std::nullopt;
    };
    out.remoteConfigUrl = settings.getString("remoteConfigUrl");
    out.levelOrderUrl = settings.getString("levelOrderUrl");
    out.levelTextsUrl = settings.getString("levelTextsUrl");
    out.connectivityCheckUrl = settings.getString("connectivityCheckUrl");
    out.defaultAppOpenAdUnit = settings.getString("defaultAppOpenAdUnit");
    // Empty is a valid choice here, but parseWebAddress refuses an empty text, so only a filled-in
    // address is checked. The split parts are dropped and the text itself is kept.
    if (!out.connectivityCheckUrl.empty()) {
        std::string why;
        if (!parseWebAddress(out.connectivityCheckUrl, why)) return fail("connectivityCheckUrl", why);
    }
    const std::string network = settings.getString("network");
    auto mode = parseNetworkMode(network);
    // The refused text is quoted back, so a typing mistake can be seen in the message.
    if (!mode) return fail("network", "must be \"system\", \"online\" or \"offline\", not \"" + network + "\"");
    out.network = *mode;

    // Time-outs of zero would fail every request; the fetch intervals may be 0 (off).
    const std::pair<const char*, double*> timeouts[] = {
        {"webConnectTimeoutSeconds", &out.web.connectTimeoutSeconds},
        {"webTotalTimeoutSeconds", &out.web.totalTimeoutSeconds},
    };
    // Each row points at a field of the result, so adding a row is enough to have another time-out
    // checked and stored.
    for (const auto& [key, target] : timeouts) {
        double v = settings.getNumber(key);
        // Written as a negated "in range" test so that NaN is refused too: comparisons with NaN
        // are false, and a test for "too low or too high" would let it through.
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
        // The same NaN-proof form, but with 0 inside the range: 0 and 2592000 pass, -1 and 2592001
        // do not.
        if (!(v >= 0 && v <= kMaxIntervalSeconds))
            return fail(key, "must be from 0 to 2592000 seconds");
        *target = v;
    }
    double bytes = settings.getNumber("webMaxBodyBytes");
    // The range is tested before the cast below because converting a double that does not fit the
    // integer type is undefined. Comparing with the floor refuses fractions: 1.5 becomes 1, which
    // differs.
    if (!(bytes >= 1 && bytes <= 1e9) || std::floor(bytes) != bytes) {
        return fail("webMaxBodyBytes", "must be a whole number of bytes from 1 to 1000000000");
    }
    out.web.maxBodyBytes = static_cast<std::size_t>(bytes);

    AnalyticsUploadSettings& a = out.analytics;
    a.url = settings.getString("analyticsUrl");
    if (!a.url.empty()) {
        std::string why;
        if (!parseWebAddress(a.url, why)) return fail("analyticsUrl", why);
    }
    a.projectKey = settings.getString("analyticsProjectKey");
    // The key is needed only once there is a server to send it to. A key without an address is
    // accepted, so the address can be left empty to switch sending off while the key stays.
    if (!a.url.empty() && a.projectKey.empty())
        return fail("analyticsProjectKey", "must be set when \"analyticsUrl\" is");
    // Whole-number settings with both bounds inclusive. The upper bounds also keep the later cast
    // to std::size_t in range; 64 << 20 is 67108864 bytes.
    const struct {
        const char* key;
        double low, high;
        std::size_t* target;
    } counts[] = {
        {"analyticsQueueMaxEvents", 1, 1e6, &a.queue.maxEvents},
        // The file holds up to about twice this; a reader refuses files far larger.
        {"analyticsQueueMaxBytes", 4096, 64 << 20, &a.queue.maxBytes},
        {"analyticsBatchMaxEvents", 1, 1000, &a.batchMaxEvents},
        {"analyticsDebugRecordMaxBytes", 1024, 1e9, &a.debugRecordMaxBytes},
    };
    for (const auto& c : counts) {
        double v = settings.getNumber(c.key);
        if (!(v >= c.low && v <= c.high) || std::floor(v) != v) {
            char range[64];
            // Formatted with no decimals, so a batch size of 0 is answered with "must be a whole
            // number from 1 to 1000". The longest range in the table fits the buffer easily.
            std::snprintf(range, sizeof range, "%.0f to %.0f", c.low, c.high);
            return fail(c.key, std::string("must be a whole number from ") + range);
        }
        *c.target = static_cast<std::size_t>(v);
    }
    // Both values can pass the table and still not fit each other: a batch of 1000 with a queue of
    // 500 events is refused, as that queue could never hold a full batch. Equal values pass.
    if (a.batchMaxEvents > a.queue.maxEvents)
        return fail("analyticsBatchMaxEvents",
                    "must not be above \"analyticsQueueMaxEvents\"");
    // Durations, where fractions such as 0.5 are fine. Zero is refused for the back-offs because a
    // wait that doubles from 0 would stay 0.
    const struct {
        const char* key;
        bool zeroAllowed;
        double high;
        double* target;
    } spans[] = {
        {"analyticsSendIntervalSeconds", true, 86400, &a.sendIntervalSeconds},
        {"analyticsRetryMinSeconds", false, 3600, &a.retryMinSeconds},
        {"analyticsRetryMaxSeconds", false, 86400, &a.retryMaxSeconds},
        {"analyticsFlushTimeoutSeconds", false, 10, &a.flushTimeoutSeconds},
    };
    for (const auto& c : spans) {
        double v = settings.getNumber(c.key);
        // The flag only decides whether the lower end is included. For the flush time-out, 0
        // fails, 0.5 and 10 pass and 11 fails; NaN fails in either form.
        bool ok = (c.zeroAllowed ? v >= 0 : v > 0) && v <= c.high;
        if (!ok) {
            char range[64];
            std::snprintf(range, sizeof range, "%s and at most %.0f seconds",
                          c.zeroAllowed ? "0 or more" : "above 0", c.high);
            return fail(c.key, std::string("must be ") + range);
        }
        *c.target = v;
    }
    // Raising only the minimum above the maximum in force is reported under the maximum's key,
    // even if that one was never set by hand. Equal values pass.
    if (a.retryMaxSeconds < a.retryMinSeconds)
        return fail("analyticsRetryMaxSeconds", "must not be below \"analyticsRetryMinSeconds\"");
    a.debugRecord = settings.getBool("analyticsDebugRecord");

    // Checked on every read, since nothing here knows whether the run is headless: a malformed
    // date also stops a normal run's settings from being read.
    std::string date = settings.getString("headlessDate");
    auto parsed = parseLocalDate(date);
    if (!parsed) return fail("headlessDate", "must be a date written YYYY-MM-DD, not \"" + date + "\"");
    out.headlessDate = *parsed;
    return out;
}

}  // namespace services
