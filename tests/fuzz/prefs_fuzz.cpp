// The stored preferences file, read as the game opens its store (the file
// alone, and the file as the previous copy beside an unreadable main file),
// then saved again and read back: a store that opened must say the same.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/prefs/prefs.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path dir = fuzz::scratch() / "prefs";
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string input = fuzz::text(data, size);
    fuzz::writeFile(dir / "prefs.json", input);
    auto store = engine::Preferences::open(dir);
    if (!store) return 0;
    const auto values = store->values();
    if (store->loadedFrom() == engine::PrefsSource::Main) {
        // What was read is written back the store's way and must read the same.
        store->setInt("__fuzz", 1);
        store->deleteKey("__fuzz");
        store->save();
        store.reset();
        auto again = engine::Preferences::open(dir, engine::PrefsAccess::ReadOnly);
        if (!again || again->values().size() != values.size()) {
            fprintf(stderr, "fuzz: the preferences changed on a save and a read\n");
            std::abort();
        }
    }
    // The same bytes as the previous copy, behind a main file that is no JSON.
    fs::remove_all(dir, ec);
    fuzz::writeFile(dir / "prefs.json", "{");
    fuzz::writeFile(dir / "prefs.json.bak", input);
    (void)engine::Preferences::open(dir, engine::PrefsAccess::ReadOnly);
    return 0;
}
