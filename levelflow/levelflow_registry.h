#pragma once
// The level flow's types as asset files name them: components with their
// authored fields and the operations callback lists may call, the records
// and the enums.

namespace engine {
class ComponentRegistry;
}

// LevelManager, MaskManager, NoLevelNotice, LevelBase, TapToWinLevel,
// LevelController, GameManager; the records Win, LevelTable and DataAnimation; the enums
// LevelType, Mode and GAME_STATE.
void registerLevelflowComponents(engine::ComponentRegistry& registry);

// The stand-ins of parts not built yet, under the names of the real types:
// UIManager, MainPopup, Tool, WinPopup, TransitionPopup and BonusLevelManager.
// Drop each one when its real type registers itself.
void registerLevelflowStandins(engine::ComponentRegistry& registry);
