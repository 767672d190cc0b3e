#pragma once
// Remote keys of the monetisation set registered by RemoteConfigManager.

struct Keys {
    static constexpr const char* ConfigAdCappingTime = "ad_capping_time";
    static constexpr const char* ConfigIntersStartLevel = "inters_start_level";
    static constexpr const char* ConfigPopupRateUsLevel = "popup_rate_us_level";
    static constexpr const char* ConfigAoaIdTier1And = "aoa_id_tier_1_AND";
    static constexpr const char* ConfigAoaIdTier2And = "aoa_id_tier_2_AND";
    static constexpr const char* ConfigAoaIdTier3And = "aoa_id_tier_3_AND";
    static constexpr const char* ConfigPositionShowInter = "position_show_inter";
    // Name of an update event; not a registered key.
    static constexpr const char* EventUpdateRemoteConfig = "UpdateRemoteConfigs";
};
