#pragma once
// brainteaser --validate: every file of the assets folder read by the reader
// the game reads it with, without a window or a sound device.

#include <iosfwd>

#include "app/options.h"

namespace app {

// Checks the assets folder of `options` and writes one line per error, each
// naming the file and the field, to `out`; nothing when all is well. Returns
// the exit status: 0 clean, 4 errors found, 2 bad settings.
//
// What is read, and as what:
//  - catalogue.json, and every file it lists (by the kind it gives);
//  - scenes/: scenes;
//  - each key folder (levels/): Level<number>.json as a level, which must
//    have a level component on its root, be named after its key, and have
//    its solution and mistake scripts beside it; those scripts, which must
//    belong to a level; any other <name>.json as an object file;
//  - the resource folder (resources/), every .json or .txt under it;
//  - skeletons/: skeleton files; sounds/: sound descriptions; texts/: the
//    level-text tables;
//  - any other .json file as an object file.
// A file's reader stops at its first error, so each file gives at most one
// line of its own (the level-text table gives one per refused cell).
int validateAssets(const Options& options, std::ostream& out);

}  // namespace app
