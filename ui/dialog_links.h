#pragma once
// The web pages the dialogs send the player to, as run settings:
//   "storeLink": the game's page in the store (its app-details link), where
//   the rate dialogs send a satisfied player;
//   "privacyPolicyUrl": the privacy policy the consent dialog links to.
// Both must be https:// addresses (the privacy policy may be left empty: the
// button then opens nothing and says so in the log). The links open through
// the platform's safe opener (engine::application().openUrl).

#include <optional>
#include <string>

namespace engine {
class Settings;
}

struct DialogLinks {
    static constexpr const char* kDefaultStoreLink =
        "https://play.google.com/store/apps/details?id=com.brainteaser.puzzle";

    std::string storeLink = kDefaultStoreLink;
    std::string privacyPolicyUrl;
};

// Declares "storeLink" and "privacyPolicyUrl" with the defaults above.
void declareDialogSettings(engine::Settings& settings);
// The declared values; one that is not an https:// address with a host sets
// `error`, naming the key, and gives nullopt.
std::optional<DialogLinks> readDialogSettings(const engine::Settings& settings, std::string& error);

// An https:// address with a host and no blank or control character; else
// `why` says what is wrong.
bool isHttpsLink(const std::string& link, std::string& why);

// The links the running engine was given (its DialogLinks service), else the defaults.
const DialogLinks& dialogLinks();

// Opens `link` through the platform when it is an https:// link; otherwise
// logs an error naming `what` and opens nothing. True when it was handed on.
bool openDialogLink(const std::string& link, const std::string& what);
