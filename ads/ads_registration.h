#pragma once
// Makes the ads facade, its records and enums, the stand-in provider, the
// notices and the connection-check panel known to asset files.

namespace engine {
class ComponentRegistry;
}

void registerAdsComponents(engine::ComponentRegistry& registry);
