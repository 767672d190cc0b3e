#pragma once
// brainteaser --autoplay: every level played by its own script, headless.
//
// The levels are those of the default stage order that ship a file (or only
// --level KEY), in that order. Each is played in a run of its own, as
// --level KEY would play it, on a fresh store kept in memory (no data folder
// is read or written) and with no minimum loading time, by the script beside
// its file (levels/<Key>.solution.json, or .mistake.json with
// --autoplay=mistakes). A run ends when the level completes, when its script
// fails, kGraceSeconds after its script's last step, or after kLimitSeconds.
//
//  - solutions: the level passes when it completes;
//  - mistakes: it passes when a mistake is counted (the stored mistake
//    counter "FalseAmount" is set after the level started) and it does not
//    complete.
//
// One line per level, as each ends:
//   Level2     solved       0.63 s
//   Level3     mistake      0.02 s   1 counted, not completed
//   Level9     FAILED       5.02 s   not completed 5 s after its script ended
// where the time is play time from the level's start to its completion (to
// the first mistake for mistake scripts); a failed level is followed by the
// errors its run logged and the command that replays it. A last line sums up.

#include <iosfwd>

#include "app/options.h"

namespace app {

struct AutoplayLimits {
    // Play seconds a run goes on after its script's last step, for a late
    // completion (or, for a mistake, one that must not come).
    double graceSeconds = 5;
    // Play seconds a run may take in all.
    double limitSeconds = 120;
};

// Plays as `options` say (options.autoplay is Solutions or Mistakes) and
// writes the lines to `out`. Returns the exit status: 0 every level passed,
// 4 one failed (or has no script), 2 bad settings or an unknown --level,
// 1 the assets folder cannot be opened.
int runAutoplay(const Options& options, std::ostream& out, AutoplayLimits limits = {});

}  // namespace app
