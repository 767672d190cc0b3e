#include "platform/services/service_settings.h"

#include <gtest/gtest.h>

using services::declareServiceSettings;
using services::readServiceSettings;

namespace {

class ServiceSettingsTest : public testing::Test {
  protected:
    ServiceSettingsTest() { declareServiceSettings(settings); }
    bool load(const char* text, std::string& error) {
        return settings.apply(nlohmann::json::parse(text), "settings.json", error);
    }
    engine::Settings settings;
};

TEST_F(ServiceSettingsTest, DefaultsMeanNoServerAndSaneLimits) {
    std::string error;
    auto s = readServiceSettings(settings, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->remoteConfigUrl, "");
    EXPECT_EQ(s->levelOrderUrl, "");
    EXPECT_EQ(s->levelTextsUrl, "");
    EXPECT_EQ(s->web.connectTimeoutSeconds, 5);
    EXPECT_EQ(s->web.totalTimeoutSeconds, 15);
    EXPECT_EQ(s->web.maxBodyBytes, 1u << 20);
    EXPECT_EQ(s->remoteConfigFetch.minimumFetchIntervalSeconds, 0);
}

TEST_F(ServiceSettingsTest, ASettingsFileSetsWhatItNames) {
    std::string error;
    ASSERT_TRUE(load(R"({"remoteConfigUrl": "https://config.example/app.json",
                         "webTotalTimeoutSeconds": 4.5, "webMaxBodyBytes": 2048})",
                     error))
        << error;
    auto s = readServiceSettings(settings, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->remoteConfig().url, "https://config.example/app.json");
    EXPECT_EQ(s->remoteConfig().web.totalTimeoutSeconds, 4.5);
    EXPECT_EQ(s->remoteConfig().web.connectTimeoutSeconds, 5);
    EXPECT_EQ(s->remoteConfig().web.maxBodyBytes, 2048u);
}

TEST_F(ServiceSettingsTest, ValuesOutOfRangeAreRefusedByName) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"webConnectTimeoutSeconds":0})",
         "setting \"webConnectTimeoutSeconds\" must be above 0"},
        {R"({"webTotalTimeoutSeconds":-3})", "setting \"webTotalTimeoutSeconds\" must be above 0"},
        {R"({"remoteConfigCacheAgeSeconds":-1})",
         "setting \"remoteConfigCacheAgeSeconds\" must be from 0"},
        {R"({"webMaxBodyBytes":0})", "setting \"webMaxBodyBytes\" must be a whole number"},
        {R"({"webMaxBodyBytes":1.5})", "setting \"webMaxBodyBytes\" must be a whole number"},
    };
    for (const auto& [text, expected] : cases) {
        settings.resetToDefaults();
        std::string error;
        ASSERT_TRUE(load(text, error)) << error;
        EXPECT_FALSE(readServiceSettings(settings, error)) << text;
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

}  // namespace
