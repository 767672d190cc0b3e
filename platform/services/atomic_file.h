#pragma once
// Whole-file writes that never leave a half-written file behind: the text goes
// to a temporary file beside the target, is flushed to disk, then renamed over
// the target, and the folder is flushed so the rename itself survives a crash.

#include <filesystem>
#include <optional>
#include <string>

namespace services {

// Replaces `file` with `contents`, creating the parent folder if needed.
// Returns false and sets `error` (naming the file) when any step fails; the
// old file is then left as it was.
bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents,
                         std::string& error);

// The whole file as text; nullopt when it does not exist. A file that exists
// but cannot be read sets `error` and returns nullopt as well.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error);

}  // namespace services
