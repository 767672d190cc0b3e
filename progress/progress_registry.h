#pragma once
// The progress types as scene files name them: LocalizeManager (its
// "textAsset" is the path of the level-text table under the assets folder)
// and RemoteConfigControl (the built-in configuration, "configVersion", and
// "interstitialCappingTime"), with the record ConfigLevel.

namespace engine {
class ComponentRegistry;
}

// Call at start-up, after the engine's components (for the text-file kind).
void registerProgressComponents(engine::ComponentRegistry& registry);
