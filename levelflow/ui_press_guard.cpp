/*
 * Holds one flag for the press in hand, set on its first frame.
 */
#include "levelflow/ui_press_guard.h"

#include "levelflow/game_manager.h"
#include "platform/engine/input/input.h"

bool UiPressGuard::blocked(const engine::Input& input) {
    if (input.pointerWentDown())
        latched_ = GameManager::IsClickOnUi || GameManager::IsPointerOverUIElement();
    // The answer is taken before the latch is dropped, so the release frame still counts as
    // blocked.
    const bool onUi = latched_ || GameManager::IsClickOnUi;
    if (!input.pointerHeld()) latched_ = false;
    return onUi;
}
