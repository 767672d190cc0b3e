#pragma once
// The level flow's types as asset files name them: components with their
// authored fields and the operations callback lists may call, the records
// and the enums.

namespace engine {
class ComponentRegistry;
}

// LevelManager, MaskManager, NoLevelNotice, LevelBase, TapToWinLevel,
// LevelBonus, BonusLevelManager, LevelController, GameManager, HintButton,
// HintPopup, BrainLabel; the records
// Win and LevelTable; the enums LevelType, Mode and GAME_STATE. Needs the
// effects' and the popups' registrations first (DataAnimation, UIPopup).
void registerLevelflowComponents(engine::ComponentRegistry& registry);
