#include "platform/services/service_settings.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using services::readServiceSettings;

namespace {

TEST(ServiceSettings, DefaultsMeanNoServerAndSaneLimits) {
    services::ServiceSettings s;
    EXPECT_EQ(s.remoteConfigUrl, "");
    EXPECT_EQ(s.levelOrderUrl, "");
    EXPECT_EQ(s.levelTextsUrl, "");
    EXPECT_EQ(s.web.connectTimeoutSeconds, 5);
    EXPECT_EQ(s.web.totalTimeoutSeconds, 15);
    EXPECT_EQ(s.web.maxBodyBytes, 1u << 20);
}

TEST(ServiceSettings, ReadsTheMembersGivenAndKeepsTheRest) {
    std::string error;
    auto s = readServiceSettings(nlohmann::json::parse(R"({
        "remoteConfigUrl": "https://config.example/app.json",
        "totalTimeoutSeconds": 4.5,
        "maxBodyBytes": 2048,
        "minimumFetchIntervalSeconds": 0
    })"),
                                 "settings.json", error);
    ASSERT_TRUE(s) << error;
    EXPECT_EQ(s->remoteConfigUrl, "https://config.example/app.json");
    EXPECT_EQ(s->web.totalTimeoutSeconds, 4.5);
    EXPECT_EQ(s->web.connectTimeoutSeconds, 5);
    EXPECT_EQ(s->web.maxBodyBytes, 2048u);
    EXPECT_EQ(s->remoteConfig().url, "https://config.example/app.json");
    EXPECT_EQ(s->remoteConfig().web.maxBodyBytes, 2048u);
}

TEST(ServiceSettings, RejectsBadMembersNamingThem) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([])", "settings.json: the service settings must be a JSON object"},
        {R"({"remoteConfigURL":""})", "settings.json: \"remoteConfigURL\" is not a known service setting"},
        {R"({"levelOrderUrl":5})", "settings.json: \"levelOrderUrl\" must be a text"},
        {R"({"connectTimeoutSeconds":0})", "settings.json: \"connectTimeoutSeconds\" must be above 0"},
        {R"({"totalTimeoutSeconds":"15"})", "settings.json: \"totalTimeoutSeconds\" must be a number"},
        {R"({"defaultCacheAgeSeconds":-1})", "settings.json: \"defaultCacheAgeSeconds\" must be from 0"},
        {R"({"maxBodyBytes":0})", "settings.json: \"maxBodyBytes\" must be a whole number"},
        {R"({"maxBodyBytes":1.5})", "settings.json: \"maxBodyBytes\" must be a whole number"},
    };
    for (const auto& [text, expected] : cases) {
        std::string error;
        EXPECT_FALSE(readServiceSettings(nlohmann::json::parse(text), "settings.json", error)) << text;
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
    }
}

}  // namespace
