#pragma once
// Asset-file names of the draggable-item components and of the small scene
// components that go with them.

namespace engine {
class ComponentRegistry;
}

// Registers ItemDrag, MouseEvent, CameraMatch, SkeletonIk and ItemMoveDragAction.
void registerDragComponents(engine::ComponentRegistry& registry);
