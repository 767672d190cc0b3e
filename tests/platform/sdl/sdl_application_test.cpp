/*
 * Checks which links the SDL application hands to the system, and how language codes turn into
 * names. The launcher is passed to the constructor, so no browser starts, and a log sink gathers
 * what is logged meanwhile. The link tests run in the same order: add the sink, open the URL,
 * remove the sink, then compare the results.
 */
#include "platform/sdl/sdl_application.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/core/log.h"

using testing::ElementsAre;

namespace {

struct UrlCase {
    const char* url;
    bool opened;
};

class OpenUrlTest : public testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrlTest, OnlyWebLinksReachTheSystem) {
    std::vector<std::string> launched, warnings;
    engine::setConsoleLogging(false);
    // The sink writes to a local vector by reference, so it must be removed before that vector
    // goes out of scope.
    auto sink = engine::addLogSink([&](engine::LogLevel level, const std::string& text) {
        if (level == engine::LogLevel::Warning) warnings.push_back(text);
    });
    sdl::SdlApplication app({}, [&](const std::string& url) {
        launched.push_back(url);
        return 0;
    });
    app.openUrl(GetParam().url);
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    if (GetParam().opened) {
        EXPECT_THAT(launched, ElementsAre(GetParam().url));
        EXPECT_THAT(app.openedUrls(), ElementsAre(GetParam().url));
        EXPECT_TRUE(warnings.empty());
    } else {
        // A refused link leaves no trace but its one warning: it is neither launched nor listed
        // among the opened URLs.
        EXPECT_TRUE(launched.empty());
        EXPECT_TRUE(app.openedUrls().empty());
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0], testing::StartsWith("Open URL refused: "));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, OpenUrlTest,
    testing::Values(UrlCase{"https://play.google.com/store/apps/details?id=com.example.game", true},
                    UrlCase{"http://example.com", true}, UrlCase{"HTTPS://Example.com/a#b", true},
                    UrlCase{"", false}, UrlCase{"file:///etc/passwd", false},
                    UrlCase{"market://details?id=com.example.game", false},
                    UrlCase{"javascript:alert(1)", false}, UrlCase{"https://", false},
                    UrlCase{"https:///path", false}, UrlCase{"example.com", false},
                    UrlCase{"https://example.com/a b", false},
                    UrlCase{"https://example.com/\n--evil", false},
                    UrlCase{"-https://example.com", false},
                    UrlCase{" https://example.com", false}));

TEST(OpenUrlTest, RefusedLinksAreLoggedShortAndPrintable) {
    std::vector<std::string> warnings;
    engine::setConsoleLogging(false);
    auto sink = engine::addLogSink(
        [&](engine::LogLevel, const std::string& text) { warnings.push_back(text); });
    sdl::SdlApplication app({}, [](const std::string&) { return 0; });
    // This link has 7 + 1 + 4 + 300 = 312 characters, so a log line under 200 shows it was cut.
    // The escape byte comes out as a question mark.
    app.openUrl("ftp://x\x1b[31m" + std::string(300, 'a'));
    engine::removeLogSink(sink);
    engine::setConsoleLogging(true);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], testing::HasSubstr("ftp://x?[31maaa"));
    EXPECT_THAT(warnings[0], testing::HasSubstr("...\" is not an http or https link"));
    EXPECT_LT(warnings[0].size(), 200u);
}

TEST(LanguageNameTest, CodesWithOrWithoutARegionGiveTheLanguage) {
    // Case and whatever follows the language code make no difference: "en_US.UTF-8" counts as
    // "en".
    const std::pair<const char*, const char*> cases[] = {
        {"fr", "French"}, {"fr_CA", "French"}, {"pt-BR", "Portuguese"}, {"DE", "German"},
        {"en_US.UTF-8", "English"}, {"zh@Hans", "Chinese"},
        {"xx", "English"}, {"", "English"},  // unknown or none: the default
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(sdl::languageName(code), name) << code;
}

}  // namespace
