#pragma once
// Asset-file names of the tutorial hands: the swipe hand, the frame-by-frame
// hand, the finger-following hand, the fake drag and the fake magnifier
// (docs/tutorial-hands.md).

namespace engine {
class ComponentRegistry;
}

// Registers HandSwipe (with SwipeDirection), HandTutorials, FakeHand, FakeDrag
// and FakeZoom. Sprites are read by the engine's sprite kind
// (engine::registerEngineComponents).
void registerHandComponents(engine::ComponentRegistry& registry);
