#pragma once
// Reading a whole file that comes from outside the program (settings, scripts,
// stored and downloaded texts) without ever waiting on it: what stands at the
// path is looked at before it is opened, and anything but a regular file is
// refused, named for what it is.

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The whole file as text; nullopt when it does not exist (`error` untouched).
// A file that exists but cannot be read, and anything there that is not a file
// (a folder, a FIFO, a socket, a device), set `error` to a line that starts
// with the path ("<path>: is a FIFO, not a file") and return nullopt as well,
// without waiting.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
