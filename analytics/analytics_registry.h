#pragma once
// Registers the analytics components that scene files may name.

namespace engine {
class ComponentRegistry;
}

void registerAnalyticsComponents(engine::ComponentRegistry& registry);
