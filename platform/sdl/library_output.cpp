/*
 * Silences stderr by swapping the file descriptor itself, which also catches C libraries, and
 * restores it even when `work` throws.
 */
#include "platform/sdl/library_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/engine/core/log.h"

namespace sdl {

void withoutLibraryOutput(const std::function<void()>& work) {
    engine::withConsoleHeld([&] {
        std::fflush(stderr);
        int saved = ::dup(STDERR_FILENO);
        // Without a saved copy nothing is moved, but `work` still runs.
        int null = saved >= 0 ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
        bool moved = null >= 0 && ::dup2(null, STDERR_FILENO) >= 0;
        if (null >= 0) ::close(null);
        try {
            work();
        } catch (...) {
            if (moved) ::dup2(saved, STDERR_FILENO);
            if (saved >= 0) ::close(saved);
            throw;
        }
        // Empties the buffer while it still leads to /dev/null.
        std::fflush(stderr);
        if (moved) ::dup2(saved, STDERR_FILENO);
        if (saved >= 0) ::close(saved);
    });
}

}  // namespace sdl
