// The dialogs' links come from settings that must be https:// addresses; a
// bad one stops the run with the key named, and nothing else is ever opened.

#include "ui/dialog_links.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/prefs/settings.h"

using testing::HasSubstr;

namespace {

struct LinkCase {
    const char* store;
    const char* privacy;
    // Only a part of the message has to match, so a case can give just the key or just the reason.
    const char* error;  // "" : accepted
};

class DialogSettingsTest : public testing::TestWithParam<LinkCase> {};

TEST_P(DialogSettingsTest, OnlyHttpsAddressesAreAccepted) {
    engine::Settings settings;
    declareDialogSettings(settings);
    std::string error;
    // Setting a value succeeds even for a bad address; the check comes when the settings are read.
    ASSERT_TRUE(settings.set("storeLink", GetParam().store, error)) << error;
    ASSERT_TRUE(settings.set("privacyPolicyUrl", GetParam().privacy, error)) << error;
    auto links = readDialogSettings(settings, error);
    // Looks at the first character, so an empty text selects the accepted branch.
    if (!*GetParam().error) {
        ASSERT_TRUE(links) << error;
        EXPECT_EQ(links->storeLink, GetParam().store);
        EXPECT_EQ(links->privacyPolicyUrl, GetParam().privacy);
    } else {
        EXPECT_FALSE(links);
        EXPECT_THAT(error, HasSubstr(GetParam().error));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Links, DialogSettingsTest,
    testing::Values(LinkCase{"https://store.example/app?id=1", "https://example.org/privacy", ""},
                    LinkCase{"HTTPS://store.example/app", "", ""},
                    LinkCase{"http://store.example/app", "", "setting \"storeLink\" must be an https:// address"},
                    LinkCase{"https://store.example/app", "http://example.org/privacy",
                             "setting \"privacyPolicyUrl\" must be an https:// address"},
                    LinkCase{"", "", "setting \"storeLink\" must be an https:// address, not \"\""},
                    LinkCase{"market://details?id=x", "", "storeLink"},
                    LinkCase{"javascript:alert(1)", "", "storeLink"},
                    LinkCase{"file:///etc/passwd", "", "storeLink"},
                    LinkCase{"https://", "", "setting \"storeLink\" names no host"},
                    LinkCase{"https:///path", "", "names no host"},
                    LinkCase{"https://store.example/a b", "", "must not hold blanks"},
                    LinkCase{"https://store.example/\n--x", "", "must not hold blanks or control characters"},
                    LinkCase{" https://store.example", "", "must be an https:// address"}));

// Nothing is set here, so the declared defaults go through the same check: the store link must
// pass it, and the empty privacy address counts as accepted.
TEST(DialogSettingsTest, TheDefaultsAreAccepted) {
    engine::Settings settings;
    declareDialogSettings(settings);
    std::string error;
    auto links = readDialogSettings(settings, error);
    ASSERT_TRUE(links) << error;
    EXPECT_EQ(links->storeLink, DialogLinks::kDefaultStoreLink);
    EXPECT_TRUE(links->privacyPolicyUrl.empty());
}

}  // namespace
