#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace services {
namespace {

std::string describe(const std::filesystem::path& file, const char* step) {
    return file.string() + ": " + step + " failed: " + std::strerror(errno);
}

bool writeAll(int fd, const std::string& contents) {
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A folder where the file belongs is moved to "<file>.aside" (or ".aside1",
// ...) with its contents, so that the file can be written; the reader has
// already said that a folder was there. False when it stays.
bool moveFolderAside(const std::filesystem::path& file, std::string& error) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
    for (int i = 0; i < 100; ++i) {
        std::filesystem::path aside = file;
        aside += i == 0 ? std::string(".aside") : ".aside" + std::to_string(i);
        struct stat taken {};
        if (::lstat(aside.c_str(), &taken) == 0) continue;
        if (::rename(file.c_str(), aside.c_str()) == 0) return true;
        break;
    }
    error = describe(file, "moving the folder in the way aside");
    return false;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, const std::string& contents,
                         std::string& error) {
    std::error_code ec;
    std::filesystem::path folder = file.parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = folder.string() + ": cannot create the folder: " + ec.message();
            return false;
        }
    }
    if (!moveFolderAside(file, error)) return false;
    std::filesystem::path temp = file;
    temp += ".tmp";
    // Whatever a cut write left at the temporary name goes first (a file, a
    // link, a FIFO, an empty folder), so that nothing is written through it
    // and nothing waits on it; the new one is made afresh.
    std::filesystem::remove(temp, ec);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = describe(temp, "open");
        return false;
    }
    if (!writeAll(fd, contents)) {
        error = describe(temp, "write");
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (::fsync(fd) != 0) {
        error = describe(temp, "fsync");
        ::close(fd);
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (::close(fd) != 0) {
        error = describe(temp, "close");
        std::filesystem::remove(temp, ec);
        return false;
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        error = describe(file, "rename");
        std::filesystem::remove(temp, ec);
        return false;
    }
    // The rename is only durable once the folder entry is on disk too.
    std::filesystem::path dirPath = folder.empty() ? std::filesystem::path(".") : folder;
    int dir = ::open(dirPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace services
