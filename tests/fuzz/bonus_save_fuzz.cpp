// The bonus-level save record as stored under "LevelBonusSave": a record that
// reads must write itself out and read back the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "progress/level_bonus_save.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::vector<std::string> warnings;
    auto save = LevelBonusSave::FromJson(fuzz::text(data, size), &error, &warnings);
    if (!save) {
        if (error.empty()) {
            fprintf(stderr, "fuzz: a refused save without an error\n");
            std::abort();
        }
        return 0;
    }
    auto again = LevelBonusSave::FromJson(save->ToJson(), &error);
    if (!again || !(*again == *save)) {
        fprintf(stderr, "fuzz: the bonus save does not read back as written\n");
        std::abort();
    }
    return 0;
}
