#pragma once
// Makes the animation, effect, sound and haptics components known to asset
// files: their authored fields, the records and enums those fields hold, the
// audio-clip field kind, and the operations callback lists may call.

namespace engine {
class ComponentRegistry;
}

void registerEffectsComponents(engine::ComponentRegistry& registry);
