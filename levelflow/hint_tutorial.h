#pragma once
// The hand pointing at the hint button, shown when the player may be stuck.

// Asks the HUD to place the hand (MainPopup::ShowTutorial).
void ShowHintTutorial();
// Places the hand unless the level now on screen has revealed its hint.
void ShowHintTutorialUnlessHinted();
