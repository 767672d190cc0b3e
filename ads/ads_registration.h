#pragma once
// Makes the ads facade, its records and enums, the stand-in provider, the
// notices, the connection-check panel and the SDK start-up known to asset files.

namespace engine {
class ComponentRegistry;
}

void registerAdsComponents(engine::ComponentRegistry& registry);
