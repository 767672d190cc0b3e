#pragma once
// The libraries under SDL print their own complaints on stderr: the sound
// library's ten lines when there is no card ("ALSA lib confmisc.c:…: cannot
// find card '0'"), the display client's when there is no display. Our own
// messages already say what matters in one line, so the calls that start those
// libraries run with stderr pointed at /dev/null.

#include <functional>

namespace sdl {

// Runs `work` with stderr (file descriptor 2) on /dev/null, then puts it back.
// The log's console is held meanwhile, so no line another thread logs is lost:
// it is printed once `work` returns.
void withoutLibraryOutput(const std::function<void()>& work);

}  // namespace sdl
