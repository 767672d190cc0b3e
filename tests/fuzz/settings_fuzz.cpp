// A --settings file, read as a run reads it: every key the game declares,
// then the service, ad network and dialog settings taken from them.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "app/game_app.h"
#include "platform/engine/prefs/settings.h"
#include "platform/services/ad_network.h"
#include "platform/services/service_settings.h"
#include "tests/fuzz/fuzz_support.h"
#include "ui/dialog_links.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::scratch() / "settings.json";
    fuzz::writeFile(file, fuzz::text(data, size));
    engine::Settings settings;
    app::declareRunSettings(settings);
    std::string error;
    if (!settings.loadFile(file, error)) {
        if (error.empty()) {
            fprintf(stderr, "fuzz: refused settings without an error\n");
            std::abort();
        }
        return 0;
    }
    (void)services::readServiceSettings(settings, error);
    (void)services::readAdNetworkSettings(settings, error);
    (void)readDialogSettings(settings, error);
    return 0;
}
