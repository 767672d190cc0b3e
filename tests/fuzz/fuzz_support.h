#pragma once
// What the fuzz targets share: the input as text, a scratch folder of this
// process for readers that take a file, and a quiet log (a reader's errors
// are the expected outcome here, not news).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <cerrno>
#include <csignal>

#include <unistd.h>

#include "platform/engine/core/log.h"

namespace fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of its own for this process, removed at exit. libFuzzer may end a
// process without running exit handlers, so folders of processes that are
// gone are removed here too.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        std::error_code ec;
        const std::string prefix = "bt-fuzz-";
        for (auto it = fs::directory_iterator(fs::temp_directory_path(), ec);
             !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.rfind(prefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
            if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
                std::error_code ignored;
                fs::remove_all(it->path(), ignored);
            }
        }
        auto d = fs::temp_directory_path() /
                 (prefix + std::to_string(static_cast<long>(getpid())));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return d;
    }();
    return dir;
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void quiet() {
    engine::setConsoleLogging(false);
}

}  // namespace fuzz
