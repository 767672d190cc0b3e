/*
 * Starts the win animation first, then invokes the callback list.
 */
#include "puzzles/choose_sort_find/animation_win_data.h"

void AnimationWinData::InvokeWin() const {
    dataAnimation.Play();
    winAction.invoke();
}
