// The level-text table: the shipped one and the one downloaded over it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "progress/localize_manager.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::vector<std::string> refused;
    auto rows = LocalizeManager::ReadTable(fuzz::text(data, size), "texts/fuzz.json", error, refused);
    if (!rows && error.empty()) {
        fprintf(stderr, "fuzz: a refused table without an error\n");
        std::abort();
    }
    return 0;
}
