// Every answer body the web client hands on to a reader: the remote
// configuration's fetch, the level-order download and the level-text
// download. The first byte picks the reader; the rest is the body. (The
// connection check and the analytics upload look at the status only.)

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "progress/level_table.h"
#include "progress/localize_manager.h"
#include "platform/services/remote_config_service.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string body = fuzz::text(data + 1, size - 1);
    std::string error;
    bool read = false;
    switch (data[0] % 3) {
        case 0:
            read = services::readConfigAnswer(body, error).has_value();
            break;
        case 1:
            read = LevelTable::LevelData::Parse(body, "LevelSort.txt download", error).has_value();
            break;
        default: {
            std::vector<std::string> refused;
            read = LocalizeManager::ReadTable(body, "http://127.0.0.1/texts", error, refused)
                       .has_value();
        }
    }
    if (!read && error.empty()) {
        fprintf(stderr, "fuzz: a refused answer without an error\n");
        std::abort();
    }
    return 0;
}
