#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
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
    std::filesystem::path temp = file;
    temp += ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be opened for reading";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = file.string() + ": read failed";
        return std::nullopt;
    }
    return text.str();
}

}  // namespace services
