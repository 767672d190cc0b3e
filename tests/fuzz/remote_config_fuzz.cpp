// The stored remote configuration ("remote_config.json" in the data folder),
// read as the service starts; what it holds is then read by key.

#include <cstddef>
#include <cstdint>

#include "platform/services/remote_config_service.h"
#include "progress/config_level.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto dir = fuzz::scratch() / "config";
    fuzz::writeFile(dir / services::RemoteConfigService::kStoreFile, fuzz::text(data, size));
    // No address: nothing goes to the network, the stored copy is all there is.
    services::RemoteConfigService service(services::RemoteConfigSettings{}, dir);
    for (const char* key : {"Vantrel_Config_2_0", "ad_capping_time", "inters_start_level",
                            "popup_rate_us_level", "position_show_inter"}) {
        auto value = service.getValue(key);
        (void)value.toLong();
        (void)value.toDouble();
        (void)value.toBool();
        std::string error;
        if (auto config = ConfigLevel::FromJson(value.text(), key, error))
            (void)ParseStageOrder(config->StageOrder);
    }
    return 0;
}
