#pragma once
// The connection check shared by the level manager and the retry panel: with
// a probe page ("connectivityCheckUrl") a web request to it decides; without
// one, the operating system's network state (services::NetworkReachability)
// does. The answer always comes later, never during the call: on the
// request's completion, or on the next frame.

#include <functional>

namespace engine {
class Engine;
}

// `done(true)` when the device is online. A probe page with no web client to
// ask it with answers false; no page and no network-state service answers true.
void probeConnection(engine::Engine& engine, std::function<void(bool online)> done);
