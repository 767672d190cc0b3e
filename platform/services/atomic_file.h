#pragma once
// Whole-file writes that never leave a half-written file behind: the text goes
// to a temporary file beside the target, is flushed to disk, then renamed over
// the target, and the folder is flushed so the rename itself survives a crash.

#include <filesystem>
#include <optional>
#include <string>

namespace services {

// Replaces `file` with `contents`, creating the parent folder if needed. A
// folder in the file's place is moved to "<file>.aside" first; whatever a cut
// write left at the temporary name is removed, never written through.
// Returns false and sets `error` (naming the file) when any step fails; the
// old file is then left as it was.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents,
                         std::string& error);

// The whole file as text; nullopt when it does not exist. A file that exists
// but cannot be read, and anything there that is not a file (a folder, a
// FIFO, a device), sets `error` and returns nullopt as well, without waiting.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error);

}  // namespace services
