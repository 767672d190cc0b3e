#pragma once
// Whole-file writes that never leave a half-written file behind: the text goes
// to a temporary file beside the target, is flushed to disk, then renamed over
// the target, and the folder is flushed so the rename itself survives a crash.

#include <filesystem>
#include <string>

#include "platform/engine/core/read_file.h"

namespace services {

// Replaces `file` with `contents`, creating the parent folder if needed. A
// folder in the file's place is moved to "<file>.aside" first; whatever a cut
// write left at the temporary name is removed, never written through.
// Returns false and sets `error` (naming the file) when any step fails; the
// old file is then left as it was.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents,
                         std::string& error);

// The whole file as text, read without waiting on whatever stands there
// (platform/engine/core/read_file.h): the services read their stored files
// with the engine's reader.
using engine::readWholeFile;

}  // namespace services
