#pragma once
// A run that plays one level only (the command line's --level KEY), set as an
// engine service before the main scene opens. The level manager then plays
// that level alone: it starts at the level's place in the play order (0 when
// the order lacks it), a solve moves no counter and brings no rate dialog or
// bonus level, and Next plays the same level again, read afresh from its file
// so that an edit shows without a restart.

#include <string>

struct SingleLevelPlay {
    std::string key;
};
