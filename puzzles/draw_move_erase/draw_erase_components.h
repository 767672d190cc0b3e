#pragma once
// Asset-file names of the draw and erase kinds: the level classes, their
// records and the components that serve them (docs/draw-and-erase.md).

namespace engine {
class ComponentRegistry;
}

// Registers LevelDraw, PreviewLine, LineColorChange, PencilDraw, ItemDraw,
// Erase2D, Erase, LevelErase, LevelMultiErase, LevelMoving and LevelMovingDraw
// with their records. Needs LevelBase and ItemDrag (registerLevelflowComponents,
// registerDragComponents) and DataAnimation (registerEffectsComponents)
// registered first.
void registerDrawEraseComponents(engine::ComponentRegistry& registry);
