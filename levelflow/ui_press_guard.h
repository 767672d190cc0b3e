#pragma once
// Whether the press now in hand began over the UI, as the puzzles that read
// the pointer themselves must know. GameManager::IsClickOnUi says so too, but
// the game manager clears it in the frame of the release, which may come
// before or after a puzzle's own update; a tap on a button (down and up in one
// frame) may even have cleared it already. The guard latches the answer when
// the press begins and keeps it through the frame of the release.

namespace engine {
class Input;
}

class UiPressGuard {
public:
    // Call once per frame, before the pointer is read. True while the press
    // that began over the UI lasts, its release frame included, and whenever
    // GameManager::IsClickOnUi is set.
    bool blocked(const engine::Input& input);

private:
    bool latched_ = false;
};
