#include "levelflow/tap_to_win_level.h"

#include "levelflow/game_manager.h"

void TapToWinLevel::onMouseDown() {
    // The dispatch runs before the updates, so IsClickOnUi still holds the last press.
    if (endLevel || isSuccess || GameManager::IsPointerOverUIElement()) return;
    ++taps;
    isSuccess = true;
    Success();
    startRoutine(WinAfterDelay());
}

engine::Routine TapToWinLevel::WinAfterDelay() {
    co_await engine::WaitSeconds{delayWin};
    CompleteLevel();
}
