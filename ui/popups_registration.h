#pragma once
// Makes the popup manager, the popups and the popup and dialog bases known to
// asset files: their authored fields, records, enums and the operations
// callback lists may call. registerEffectsComponents() must run first (the
// popups hold its records and derive from its controller base).

namespace engine {
class ComponentRegistry;
}

// UIPopup, UIManager (with UIManager.PopupProperty), MainPopup, Tool (with
// Tool.Data), WinPopup, TransitionPopup, BasePopUp, BasePopupInScene,
// TypeClosePopUp, BaseDialog, the rate and consent dialogs (RatePopup,
// RateGameDialog, ConsentDialog) and DialogManager.
void registerPopupComponents(engine::ComponentRegistry& registry);
