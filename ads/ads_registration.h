#pragma once
// Makes the ads facade, its records and enums, the stand-in provider, the
// notices, the connection-check panel and the SDK start-up known to asset files.
// It also attaches the facade's mediation provider and the SDK start-up's
// app-open step as the run's "adNetwork" setting asks: call it after the
// run's settings are read.

namespace engine {
class ComponentRegistry;
}

void registerAdsComponents(engine::ComponentRegistry& registry);
