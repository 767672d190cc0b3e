/*
 * Finds out whether the device is online and hands the answer to a callback. The sources are tried
 * in a fixed order: the probe page if one is set, else the network-state service, else the
 * assumption of being online.
 */
#include "ads/connection_probe.h"

#include <memory>

#include "platform/engine/core/engine.h"
#include "platform/services/network_reachability.h"
#include "platform/services/service_settings.h"
#include "platform/services/web_request.h"

void probeConnection(engine::Engine& engine, std::function<void(bool online)> done) {
    const auto* settings = engine.service<services::ServiceSettings>();
    const std::string url = settings ? settings->connectivityCheckUrl : "";
    // Moves `done` into the deferred call, so it may be used once per probe; each path that calls
    // it returns straight after.
    auto answer = [&engine, &done](bool online) {
        engine.callDeferred([done = std::move(done), online] {
            if (done) done(online);
        });
    };
    if (url.empty()) {
        const auto* network = engine.service<services::NetworkReachability>();
        answer(network ? network->reachable() : true);
        return;
    }
    auto* web = engine.service<services::WebRequests>();
    if (!web) {
        answer(false);
        return;
    }
    // Not `answer`: the request's completion already comes on a later frame.
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    web->get(url, [shared](const services::WebRequest& request) {
        if (*shared) (*shared)(request.succeeded());
    });
}
