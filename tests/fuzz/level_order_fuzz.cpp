// The level-order text ("LevelSort.txt" and its download), and the stage
// order of the remote level configuration that picks the play order.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "progress/config_level.h"
#include "progress/level_table.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = fuzz::text(data, size);
    std::string error;
    if (!LevelTable::LevelData::Parse(input, "LevelSort.txt", error) && error.empty()) {
        fprintf(stderr, "fuzz: a refused level order without an error\n");
        std::abort();
    }
    error.clear();
    if (auto config = ConfigLevel::FromJson(input, "LevelConfig", error)) {
        (void)ParseStageOrder(config->StageOrder);
    } else if (error.empty()) {
        fprintf(stderr, "fuzz: a refused level configuration without an error\n");
        std::abort();
    }
    // The remote value itself is a stage order.
    (void)ParseStageOrder(input);
    return 0;
}
