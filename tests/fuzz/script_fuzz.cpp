// A --script file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/script/script.h"
#include "tests/fuzz/fuzz_support.h"

// Feeds arbitrary bytes to the script parser as text and aborts when a script is refused with no
// error message; an accepted script passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    if (!engine::parseScriptText(fuzz::text(data, size), "fuzz.script.json", error) && error.empty()) {
        fprintf(stderr, "fuzz: a refused script without an error\n");
        std::abort();
    }
    return 0;
}
