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
    EXPECT_EQ(s->analytics.url, "");
    EXPECT_EQ(s->analytics.queue.maxEvents, 5000u);
    EXPECT_EQ(s->analytics.queue.maxBytes, 2u << 20);
    EXPECT_EQ(s->analytics.flushTimeoutSeconds, 1);
    EXPECT_FALSE(s->analytics.debugRecord);
    EXPECT_EQ(s->headlessDate, (services::LocalDate{2026, 1, 1}));
    EXPECT_EQ(s->connectivityCheckUrl, "");
    EXPECT_EQ(s->network, services::NetworkMode::System);
}

TEST_F(ServiceSettingsTest, AnalyticsSettingsAreRead) {
    std::string error;
    ASSERT_TRUE(load(R"({"analyticsUrl": "http://127.0.0.1:8000/batch/", "analyticsProjectKey": "phc_x",
                         "analyticsQueueMaxEvents": 50, "analyticsBatchMaxEvents": 20,
                         "analyticsDebugRecord": true, "headlessDate": "2027-02-03"})",
                     error))
        << error;
    auto s = readServiceSettings(settings, error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->analytics.url, "http://127.0.0.1:8000/batch/");
    EXPECT_EQ(s->analytics.projectKey, "phc_x");
    EXPECT_EQ(s->analytics.queue.maxEvents, 50u);
    EXPECT_EQ(s->analytics.batchMaxEvents, 20u);
    EXPECT_TRUE(s->analytics.debugRecord);
    EXPECT_EQ(s->headlessDate, (services::LocalDate{2027, 2, 3}));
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
        {R"({"analyticsUrl":"ftp://x/batch"})", "setting \"analyticsUrl\" \"ftp://x/batch\": the scheme"},
        {R"({"analyticsUrl":"http://x/batch"})", "setting \"analyticsProjectKey\" must be set"},
        {R"({"analyticsQueueMaxEvents":0})", "setting \"analyticsQueueMaxEvents\" must be a whole number"},
        {R"({"analyticsQueueMaxBytes":100})", "setting \"analyticsQueueMaxBytes\" must be a whole number"},
        {R"({"analyticsBatchMaxEvents":200, "analyticsQueueMaxEvents":100})",
         "setting \"analyticsBatchMaxEvents\" must not be above"},
        {R"({"analyticsRetryMinSeconds":0})", "setting \"analyticsRetryMinSeconds\" must be above 0"},
        {R"({"analyticsRetryMinSeconds":10, "analyticsRetryMaxSeconds":5})",
         "setting \"analyticsRetryMaxSeconds\" must not be below"},
        {R"({"analyticsFlushTimeoutSeconds":60})", "setting \"analyticsFlushTimeoutSeconds\" must be above 0"},
        {R"({"analyticsSendIntervalSeconds":-1})", "setting \"analyticsSendIntervalSeconds\" must be 0 or more"},
        {R"({"headlessDate":"2026-02-30"})", "setting \"headlessDate\" must be a date"},
        {R"({"network":"Online"})", "setting \"network\" must be \"system\", \"online\" or \"offline\", not \"Online\""},
        {R"({"connectivityCheckUrl":"ftp://probe/"})", "setting \"connectivityCheckUrl\" \"ftp://probe/\": the scheme"},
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
