/*
 * Reads a regular file completely into a string; a missing file returns nullopt without touching
 * `error`, a refusal or failure fills it. The path is checked with stat before it is opened and
 * the descriptor again afterwards, because the path may name something else by then. A loop then
 * reads to end of file, and each return after a successful open closes the descriptor first.
 */
#include "platform/engine/core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

// Uses errno as it stands, so call it before close or another call can overwrite it.
std::string describe(const std::filesystem::path& file, const char* step) {
    return file.string() + ": " + step + " failed: " + std::strerror(errno);
}

// What a non-regular file is, for an error text.
const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

}  // namespace

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        error = describe(file, "looking at it");
        return std::nullopt;
    }
    // A folder reads as nothing and a FIFO would wait for a writer for ever.
    if (!S_ISREG(st.st_mode)) {
        error = file.string() + ": is " + kindOf(st.st_mode) + ", not a file";
        return std::nullopt;
    }
    // Without blocking, should something else take its place meanwhile.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return std::nullopt;
        error = file.string() + ": cannot be opened for reading: " + std::strerror(errno);
        return std::nullopt;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = file.string() + ": is not a file";
        return std::nullopt;
    }
    std::string text;
    // The size is only a hint for the allocation: the loop stops at end of file, so a file that
    // grows meanwhile is still read to its end.
    text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = describe(file, "read");
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace engine
